#!/usr/bin/env bash
# Speaks the name of every starter resource into assets/starter/voices/, one
# WAV per row of assets/starter/library.tsv. Run once by a developer; the
# voices are committed, so the build needs neither espeak-ng nor sox.
#   needs: espeak-ng (Mandarin voice "cmn"), sox
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
manifest="$root/assets/starter/library.tsv"
out_dir="$root/assets/starter/voices"

for tool in espeak-ng sox; do
  command -v "$tool" >/dev/null || { echo "make_starter_voices: $tool is not installed" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out_dir"

# Slow and a little high: a friendly voice for small children.
speed=120
pitch=62

tail -n +2 "$manifest" | while IFS=$'\t' read -r category name progress state pictures voice; do
  [ -n "$voice" ] || { echo "make_starter_voices: row for $name names no voice file" >&2; exit 1; }
  case "$voice" in
    */* | .*) echo "make_starter_voices: $voice is not a plain file name" >&2; exit 1 ;;
  esac
  raw="$work/raw.wav"
  espeak-ng -v cmn -s "$speed" -p "$pitch" -w "$raw" "$name"
  # Trim the silence at both ends (a pass of its own, so the fade knows the
  # length), even out loud and soft syllables and level
  # every word to the same peak, fade in and out so nothing clicks, and leave a
  # breath of silence around it; 16-bit PCM mono 22050 Hz.
  sox "$raw" "$work/trimmed.wav" silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse
  sox "$work/trimmed.wav" -b 16 -e signed-integer -c 1 -r 22050 "$work/out.wav" \
    compand 0.01,0.2 -60,-60,-30,-18,0,-8 \
    norm -1 \
    fade t 0.015 -0 0.05 \
    pad 0.05 0.1
  mv "$work/out.wav" "$out_dir/$voice"
  printf '%s\t%s\t%ss\n' "$name" "$voice" "$(soxi -D "$out_dir/$voice")"
done
