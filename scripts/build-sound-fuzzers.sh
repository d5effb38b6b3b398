#!/usr/bin/env bash
# Builds the sound path's libFuzzer targets (the players' frame parser and audio decoder, and
# onvifbridge's audio-frame builder) with clang (CMake option ORVANE_FUZZ) into
# build/fuzz-sound/ (when clang is installed) and, with --run SECONDS, runs each on a copy of
# its committed corpus for that long.
set -euo pipefail
source "$(dirname "$0")/fuzz-common.sh" build-sound-fuzzers build/fuzz-sound
CORPUS_playcore_fuzz_sound_frames="$ROOT/tests/Platform/sdk/fuzz/corpus/sound_frames"
CORPUS_kelmar_fuzz_audio_frames="$ROOT/tests/Base/Kelmar/fuzz/corpus/audio_frames"
fuzz_need_clang
fuzz_cmake_build playcore_fuzz_sound_frames kelmar_fuzz_audio_frames
if [ "${1:-}" = "--run" ]; then
  for t in playcore_fuzz_sound_frames kelmar_fuzz_audio_frames; do
    seeds="CORPUS_$t"
    fuzz_run "$t" "$OUT/bin/$t" "${!seeds}" "${2:-60}" -max_len=16384
  done
fi
