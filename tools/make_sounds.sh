#!/usr/bin/env bash
# Makes the three quiz sounds under assets/sounds/: a short chime, then a
# spoken Mandarin prompt. Run once by a developer when the prompts change; the
# results are committed and the build only copies them into the program
# folder. Needs espeak-ng (its Mandarin voice) and sox; neither is a build
# dependency.
#
# The prompts are given in pinyin with tone numbers: espeak-ng 1.51 reads
# Chinese characters through a dictionary that hands the tone numbers on to
# its English voice ("ni three"), while its pinyin input speaks them as tones.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/assets/sounds"
for tool in espeak-ng sox; do
  command -v "$tool" >/dev/null || { echo "make_sounds.sh needs $tool" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

rate=22050
# Every piece in one format: mono, 16-bit, $rate Hz.
format=(-r "$rate" -c 1 -b 16)

# note <file> <note> <start seconds> <length seconds>: a plucked tone that dies
# away, preceded by silence so that notes can be mixed into a chime.
note() {
  sox -n "${format[@]}" "$1" synth "$4" pluck "$2" fade 0 "$4" "$(echo "$4 * 0.7" | bc -l)" pad "$3" 0
}

# chime <file> <note>...: the notes one after another, 0.1 s apart.
chime() {
  local file="$1"; shift
  local parts=() start=0 i=0
  for n in "$@"; do
    note "$work/n$i.wav" "$n" "$start" 0.4
    parts+=("$work/n$i.wav")
    start="$(echo "$start + 0.1" | bc -l)"
    i=$((i + 1))
  done
  if ((${#parts[@]} > 1)); then
    sox -m "${parts[@]}" "$work/mixed.wav"
  else
    cp "${parts[0]}" "$work/mixed.wav"
  fi
  # The chime stays a little below the voice.
  sox "$work/mixed.wav" "${format[@]}" "$file" gain -n -9
}

# speak <file> <pinyin>: the voice, trimmed of its silences, at the loudness
# every prompt shares, with a short pause before it.
speak() {
  espeak-ng -v cmn-latn-pinyin -s 150 -p 58 -w "$work/raw.wav" "$2"
  sox "$work/raw.wav" "${format[@]}" "$1" \
    silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse gain -n -2 pad 0.1 0.15
}

# prompt <output name> <pinyin> <note>...: the chime, then the voice.
prompt() {
  chime "$work/chime.wav" "${@:3}"
  speak "$work/voice.wav" "$2"
  sox "$work/chime.wav" "$work/voice.wav" "${format[@]}" "$out/$1"
  echo "$out/$1: $(soxi -D "$out/$1") s"
}

mkdir -p "$out"
# 这是什么呀？ (what is this?), asked after each picture
prompt "Testing Question - Man.wav" "zhe4 shi4 shen2 me5 ya5?" G5 C6
# 答对了，真棒！ (right, well done!)
prompt "Answer Is Right.wav" "da2 dui4 le5, zhen1 bang4!" C6 E6 G6 C7
# 不对哦，再听一遍。 (not quite, listen once more); the quiz plays the right
# word 3 s after it, so it stays shorter than that.
prompt "Answer Is Wrong.wav" "bu2 dui4 o5, zai4 ting1 yi2 bian4." E5 C5
