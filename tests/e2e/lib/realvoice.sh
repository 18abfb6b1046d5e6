# The program's own voice at its real pace, headless.

# real_voice: from the next start on, the program speaks with its in-process espeak-ng voice
# alone, whose sound goes to ALSA's null device (a private HOME holds the .asoundrc), so every
# text takes as long as a listener hears it. The speech log still records every text.
real_voice() {
  mkdir -p "$WORK/voicehome"
  printf '%s\n' 'pcm.!default { type null }' 'ctl.!default { type hw card 0 }' > "$WORK/voicehome/.asoundrc"
  export HOME=$WORK/voicehome FERLANE_SPEECH_ENGINE=espeak-ng
  unset FERLANE_SPEECH_PACE
}
