#pragma once

class CSpeech;
class VoiceMenu;

// What the main tick does between two keys, for runs without windows (the test driver and
// tests): let the event loop run and read the open text on, one line whenever speech rests,
// until nothing more is read.
void RunHeadlessTicks(VoiceMenu& vm, CSpeech& speech);
