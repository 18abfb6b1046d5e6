// A stand-in for a screen reader's control library. Compiled once per library (FAKE_<NAME>
// chooses its functions); every call is recorded as one line "Name(arg,...)", texts as they
// arrive (CP932 bytes, or UTF-16 written out as UTF-8). What a call answers is set by the test
// for the exact call line or for the function name; anything else answers 0.
// Plain C buffers only, so that nothing keeps the library from being unloaded.
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Static storage starts as zeros, so the log is an empty string before the first call. It holds
// 65535 bytes plus the terminator.
char g_log[1 << 16];
// The key is either a call line or a bare function name. It holds at most 95 bytes, and setAnswer
// cuts longer ones, which then match only a call line equal to the cut text.
struct Answer {
    char key[96];
    int32_t value;
};
Answer g_answers[64];
int g_answerCount = 0;

// The end of the log is found afresh each time, so there is no separate length to keep in step. At
// least one byte remains for the terminator; once the log is full, further text is dropped.
void append(const char* text)
{
    const std::size_t used = std::strlen(g_log);
    std::snprintf(g_log + used, sizeof g_log - used, "%s", text);
}

void appendUtf16(const char16_t* text)
{
    char out[8];
    for (; *text; ++text) {
        uint32_t c = *text;
        // Looking at text[1] stays within the string, since at worst it is the terminating zero.
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80. An unpaired
        // surrogate falls through to the three-byte form.
        if (c >= 0xD800 && c < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[1] - 0xDC00);
            ++text;
        }
        int n = 0;
        if (c < 0x80) {
            out[n++] = static_cast<char>(c);
        } else if (c < 0x800) {
            out[n++] = static_cast<char>(0xC0 | (c >> 6));
            out[n++] = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out[n++] = static_cast<char>(0xE0 | (c >> 12));
            out[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out[n++] = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out[n++] = static_cast<char>(0xF0 | (c >> 18));
            out[n++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out[n++] = static_cast<char>(0x80 | (c & 0x3F));
        }
        out[n] = 0;
        append(out);
    }
}

// Two passes make a full call line win over a bare name, whichever was set later. Each pass runs
// from newest to oldest, so setting a key again overrides its earlier value.
int32_t answer(const char* line, const char* name)
{
    for (int i = g_answerCount - 1; i >= 0; --i)
        if (std::strcmp(g_answers[i].key, line) == 0)
            return g_answers[i].value;
    for (int i = g_answerCount - 1; i >= 0; --i)
        if (std::strcmp(g_answers[i].key, name) == 0)
            return g_answers[i].value;
    return 0;
}

void setAnswer(const char* key, int32_t value)
{
    // Entries are appended, not replaced, so repeated keys use up slots too. After 64 the new
    // answer is silently dropped until Fake_Reset.
    if (g_answerCount < 64) {
        std::snprintf(g_answers[g_answerCount].key, sizeof g_answers[0].key, "%s", key);
        g_answers[g_answerCount++].value = value;
    }
}

// Records "name(args)" and returns what the test set for it.
int32_t call(const char* name, const char* text, const char16_t* wide, int count, int32_t a = 0,
             int32_t b = 0, int32_t c = 0, int32_t d = 0)
{
    append(name);
    append("(");
    // The lookup line is built beside the log but leaves out the text. SoundMessage("abc", 1) is
    // logged as SoundMessage(abc,1), while its answer is looked up as "SoundMessage(,1)" and then
    // as "SoundMessage".
    char line[96];
    std::snprintf(line, sizeof line, "%s(", name);
    if (text)
        append(text);
    if (wide)
        appendUtf16(wide);
    const int32_t values[] = {a, b, c, d};
    char number[16];
    for (int i = 0; i < count; ++i) {
        // The leading comma depends on the pointers, not the content: an empty text still gives
        // "(,1)", a null one gives "(1)". The longest piece, a comma and -2147483648, needs 13
        // bytes with its terminator.
        std::snprintf(number, sizeof number, "%s%d", i == 0 && !text && !wide ? "" : ",", values[i]);
        append(number);
        std::strncat(line, number, sizeof line - std::strlen(line) - 1);
    }
    append(")\n");
    std::strncat(line, ")", sizeof line - std::strlen(line) - 1);
    return answer(line, name);
}

}  // namespace

// C linkage keeps the names unmangled, so they can be looked up by plain name, and default
// visibility exports them even in a build that hides symbols.
#define EXPORT extern "C" __attribute__((visibility("default")))

// This hands out the live buffer, not a copy: later calls extend it and Fake_Reset empties it, so
// copy what must outlast them.
EXPORT const char* Fake_Log() { return g_log; }
EXPORT void Fake_Reset()
{
    // Ending the string at its first byte is enough, because append measures from there; old
    // answers become unreachable once the count is zero.
    g_log[0] = 0;
    g_answerCount = 0;
}
EXPORT void Fake_Answer(const char* key, int32_t value) { setAnswer(key, value); }

// #name turns the exported symbol into the recorded name, so the two cannot differ. The number
// passed to call() must equal the integer parameters, as it decides how many values are written.
#define F0(name) EXPORT int32_t name() { return call(#name, nullptr, nullptr, 0); }
#define F1(name) EXPORT int32_t name(int32_t a) { return call(#name, nullptr, nullptr, 1, a); }
#define F2(name) EXPORT int32_t name(int32_t a, int32_t b) { return call(#name, nullptr, nullptr, 2, a, b); }
#define F3(name) \
    EXPORT int32_t name(int32_t a, int32_t b, int32_t c) { return call(#name, nullptr, nullptr, 3, a, b, c); }
#define T1(name) EXPORT int32_t name(const char* t, int32_t a) { return call(#name, t, nullptr, 1, a); }
// With no integers the lookup line is just the name and "()", so one answer covers every text.
#define W0(name) EXPORT int32_t name(const char16_t* t) { return call(#name, nullptr, t, 0); }

#ifdef FAKE_SOUNDP
F2(SoundModifyMode) F0(SoundStatus) T1(SoundMessage) F0(SoundStop)
#endif

#ifdef FAKE_FOCUSTALK
#ifndef FAKE_WITHOUT_VERSION
F0(FT_GetFocusTalkVersion)
#endif
F0(FT_IsSoundBusy) T1(FT_OutputVoiceText) F2(FT_ChangeSoundMode) F0(FT_StopSound)
#endif

#ifdef FAKE_CATWALK
F2(GetCatwalkStatus) F0(IsCatwalkAlive) F0(IsCatwalkSpeakingNow) F3(SetCatwalkStatus)
F1(StopCatwalkSpeech) F1(GetCatwalkAttribute)
EXPORT int32_t CatwalkSimpleSpeechA(const char* t, int32_t kind, int32_t a, int32_t b)
{
    return call("CatwalkSimpleSpeechA", t, nullptr, 3, kind, a, b);
}
#endif

#ifdef FAKE_NAVO
F0(NAVO_IsEnableOutputSound) F0(NAVO_IsVoiceBusy) F1(NAVO_EnableOutputSound)
#endif

#ifdef FAKE_PCTK
F0(PCTKSTATUS) F0(PCTKGETVERSION) F3(PCTKGETSTATUS) F3(PCTKSETSTATUS) F0(PCTKGETVSTATUS) F0(PCTKVRESET)
EXPORT int32_t PCTKPREADEX(const char* t, int32_t a, int32_t b, int32_t c)
{
    return call("PCTKPREADEX", t, nullptr, 3, a, b, c);
}
EXPORT int32_t PCTKCGUIDEEX(const char* t, int32_t a, int32_t b)
{
    return call("PCTKCGUIDEEX", t, nullptr, 2, a, b);
}
#endif

#ifdef FAKE_KTOS
F0(KtosStatus) F3(KtosGetStatus)
// The mode that KtosSetStatus sets is what KtosGetStatus answers from then on.
EXPORT int32_t KtosSetStatus(int32_t a, int32_t b, int32_t c)
{
    // KtosSetStatus(2,1,0) stores 1 under "KtosGetStatus(2,0,0)"; a query with other trailing
    // arguments does not match it. Each call takes one of the 64 answer slots. The setter's own
    // return value is still looked up separately by call().
    char key[48];
    std::snprintf(key, sizeof key, "KtosGetStatus(%d,0,0)", a);
    setAnswer(key, b);
    return call("KtosSetStatus", nullptr, nullptr, 3, a, b, c);
}
#endif

#ifdef FAKE_NVDA
F0(nvdaController_testIfRunning) W0(nvdaController_speakText) W0(nvdaController_speakSpelling)
W0(nvdaController_brailleMessage) F0(nvdaController_cancelSpeech) F0(nvdaController_isSpeaking)
F0(nvdaController_getPitch) F1(nvdaController_setPitch) F1(nvdaController_setAppSleepMode)
#endif
