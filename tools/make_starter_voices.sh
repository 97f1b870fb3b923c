#!/usr/bin/env bash
# Speaks the name of every starter resource into assets/starter/voices/, one
# WAV per row of assets/starter/library.tsv. Run once by a developer; the
# voices are committed, so the build needs neither espeak-ng nor sox.
#   needs: espeak-ng (its pinyin Mandarin voice "cmn-latn-pinyin"), sox
#
# espeak-ng 1.51 reads Chinese characters through its English voice ("ping
# two guo three"), so every word is spoken from its pinyin with tone numbers.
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

# The spoken form of each word, by its voice file.
pinyin_of() {
  case "$1" in
    fruit_apple.wav) echo "ping2 guo3" ;;
    fruit_banana.wav) echo "xiang1 jiao1" ;;
    fruit_grapes.wav) echo "pu2 tao5" ;;
    fruit_watermelon.wav) echo "xi1 gua1" ;;
    fruit_strawberry.wav) echo "cao3 mei2" ;;
    fruit_orange.wav) echo "cheng2 zi5" ;;
    fruit_pear.wav) echo "li2" ;;
    fruit_peach.wav) echo "tao2 zi5" ;;
    animal_cat.wav) echo "mao1" ;;
    animal_dog.wav) echo "gou3" ;;
    animal_rabbit.wav) echo "tu4 zi5" ;;
    animal_chick.wav) echo "xiao3 ji1" ;;
    animal_duck.wav) echo "ya1 zi5" ;;
    animal_elephant.wav) echo "da4 xiang4" ;;
    animal_monkey.wav) echo "hou2 zi5" ;;
    animal_fish.wav) echo "yu2" ;;
    *) return 1 ;;
  esac
}

# Slow and a little high: a friendly voice for small children.
speed=120
pitch=62

tail -n +2 "$manifest" | while IFS=$'\t' read -r category name progress state pictures voice; do
  [ -n "$voice" ] || { echo "make_starter_voices: row for $name names no voice file" >&2; exit 1; }
  case "$voice" in
    */* | .*) echo "make_starter_voices: $voice is not a plain file name" >&2; exit 1 ;;
  esac
  spoken="$(pinyin_of "$voice")" || { echo "make_starter_voices: no pinyin for $name ($voice)" >&2; exit 1; }
  raw="$work/raw.wav"
  espeak-ng -v cmn-latn-pinyin -s "$speed" -p "$pitch" -w "$raw" "$spoken"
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
