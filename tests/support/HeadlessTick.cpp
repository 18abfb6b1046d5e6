#include "tests/support/HeadlessTick.h"

#include "speech/CSpeech.h"
#include "voicemenu/VoiceMenu.h"

#include <QCoreApplication>

void RunHeadlessTicks(VoiceMenu& vm, CSpeech& speech)
{
    // A bound, so a text that never ends cannot hang a run.
    for (int guard = 0; guard < 1000000; ++guard) {
        QCoreApplication::processEvents();
        if (speech.Speaking(false))
            continue;
        if (!vm.Tick_ReadOn())
            break;
    }
    QCoreApplication::processEvents();
}
