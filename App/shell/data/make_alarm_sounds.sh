#!/usr/bin/env bash
# Makes the alarm sounds the program plays (config.ini's SoundFile/ entries name them) with
# sox: half-second tone sweeps, one pitch pair per alarm kind, 8 kHz mono 16-bit. The WAVs
# are committed; run this again only to change them. Usage: make_alarm_sounds.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/wave"
chime() { # file from-Hz to-Hz
  sox -n -r 8000 -c 1 -b 16 "$1" synth 0.5 sine "$2"-"$3" fade q 0.01 0.5 0.05 vol 0.6
}
chime videoshelter.wav 660 880
chime motiondetect.wav 880 1175
chime videolost.wav 523 392
chime lineinvade.wav 988 1319
chime earainvade.wav 784 1047
chime facedetect.wav 1047 784
chime diskerror.wav 440 330
chime externalalarm.wav 1175 1568
