#include "core/GlobalDef.h"

#include "core/CStringTable.h"
#include "core/Cp932.h"
#include "core/DebugLog.h"
#include "core/EventPump.h"
#include "core/VbRegExp.h"
#include "data/names/CaptionEntries.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace GlobalDef {

namespace {

WindowlessHost g_nullHost;
HostServices* g_host = &g_nullHost;

// "Long ago" on the monotonic clock, so that the first report after rest may speak at once.
constexpr double kNever = -1e9;

struct ProgressState {
    bool working = false;  // a task has reported and not yet reached its end
    int lastPercent = -1;  // the whole percent last spoken in this task
    double lastProgressTime = kNever;
    int callsSinceReport = 0;
    int reports = 0;
    int lastCount = 0;
    double lastCountTime = kNever;
};
ProgressState g_progress;

// Says a running task's progress when its wait has passed and the voice is quiet (the text is
// made only then); true when it was said.
template <typename MakeText>
bool sayProgressIfDue(ProgressState& s, double now, MakeText text)
{
    const bool speaking = g_Speech && g_Speech->Speaking(false);
    if (speaking || now - s.lastProgressTime <= 2.5)
        return false;
    s.lastProgressTime = now;
    if (g_Inactive || g_SilentProgress || !g_Speech)
        return false;
    g_Speech->Speak(text(), false, 0);
    return true;
}

bool isBlank(QChar c)
{
    switch (c.unicode()) {
    case u' ': case u'\x3000': case u'\r': case u'\n': case u'\t': case u'\0':
        return true;
    default:
        return false;
    }
}

// Full-width forms of the half-width katakana U+FF66..U+FF9F.
constexpr char16_t kFullWidthKana[] = {
    u'ヲ', u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ', u'ョ', u'ッ', u'ー',
    u'ア', u'イ', u'ウ', u'エ', u'オ', u'カ', u'キ', u'ク', u'ケ', u'コ',
    u'サ', u'シ', u'ス', u'セ', u'ソ', u'タ', u'チ', u'ツ', u'テ', u'ト',
    u'ナ', u'ニ', u'ヌ', u'ネ', u'ノ', u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ',
    u'マ', u'ミ', u'ム', u'メ', u'モ', u'ヤ', u'ユ', u'ヨ',
    u'ラ', u'リ', u'ル', u'レ', u'ロ', u'ワ', u'ン', u'゛', u'゜'};
static_assert(std::size(kFullWidthKana) == 0xFF9F - 0xFF66 + 1);

// The voiced (mark U+FF9E) or semi-voiced (U+FF9F) form of a full-width katakana, or 0.
char16_t withMark(char16_t kana, char16_t mark)
{
    const bool voiced = mark == 0xFF9E;
    if (kana == u'ウ')
        return voiced ? u'ヴ' : 0;
    const bool kToT = (kana >= u'カ' && kana <= u'ト');
    if (kToT && voiced) {
        // カ..ト: every row member but ッ has its voiced form right after it.
        static constexpr char16_t kVoiceable[] = {u'カ', u'キ', u'ク', u'ケ', u'コ', u'サ', u'シ',
                                                  u'ス', u'セ', u'ソ', u'タ', u'チ', u'ツ', u'テ', u'ト'};
        for (char16_t c : kVoiceable)
            if (c == kana)
                return static_cast<char16_t>(kana + 1);
        return 0;
    }
    static constexpr char16_t kHaRow[] = {u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ'};
    for (char16_t c : kHaRow)
        if (c == kana)
            return static_cast<char16_t>(kana + (voiced ? 1 : 2));
    return 0;
}

}  // namespace

HostServices& Host()
{
    return *g_host;
}

void Set_Host(HostServices* host)
{
    g_host = host ? host : &g_nullHost;
}

void Log(const QString& message)
{
    if (g_DebugMode && g_DebugLog)
        g_DebugLog->Append(message, false);
}

QString Format_NowString(const QDateTime& time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    return QStringLiteral("%1/%2/%3 %4:%5:%6")
        .arg(d.year())
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
}

QString Get_NowString()
{
    return Format_NowString(platform::localNow());
}

QString Trim_Space(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString Trim_AsciiSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

void Make_SafeFileName(QString& text)
{
    text = Cp932::roundTrip(Trim_Space(text));
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\t'));
    for (QChar& c : text) {
        switch (c.unicode()) {
        case u'\\': case u'/': case u':': case u'*': case u'?':
        case u'"': case u'<': case u'>': case u'|':
            c = QLatin1Char('_');
            break;
        default:
            break;
        }
    }
}

QString Conv_ZenkakuKana(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0xFF66 || c > 0xFF9F) {
            out += QChar(c);
            continue;
        }
        const char16_t full = kFullWidthKana[c - 0xFF66];
        if (i + 1 < text.size()) {
            const char16_t next = text.at(i + 1).unicode();
            if (next == 0xFF9E || next == 0xFF9F) {
                if (const char16_t marked = withMark(full, next)) {
                    out += QChar(marked);
                    ++i;
                    continue;
                }
            }
        }
        out += QChar(full);
    }
    return out;
}

QString Delimit_LongHiragana(const QString& text)
{
    if (Host().IsDialogOpen())
        return text;
    static VbRegExp longRun(QStringLiteral("[ぁ-ん]{22,}"));
    if (!longRun.Test(text))
        return text;
    constexpr qsizetype kPiece = 90;
    QString joined;
    // A piece the input method cannot take (or no input method at all) stays as it is.
    for (qsizetype at = 0; at < text.size(); at += kPiece) {
        const QString piece = text.mid(at, kPiece);
        joined += Host().DelimitReadingClauses(piece).value_or(piece);
    }
    return joined;
}

void Speak_Progress(int position, int total, int steps)
{
    if (total == 0)
        return;
    ProgressState& s = g_progress;
    if (steps > 0 && steps < total) {
        ++s.callsSinceReport;
        if (s.callsSinceReport < total / steps && s.reports < steps)
            return;
        if (position == total)
            s.reports = 0;
        else
            ++s.reports;
        s.callsSinceReport = 0;
    }
    // Bounded before the conversion: a position far past the total must not overflow an int.
    const double ratio = std::clamp(static_cast<double>(position) / total * 1000.0, -1e6, 1e6);
    const int perMille = static_cast<int>(std::nearbyint(ratio));
    const double now = platform::monotonicSeconds();
    // A task that ends within the first wait says no progress at all: its result follows at once.
    // A fall is a new task whose first report came before the last one's end.
    const int percent = perMille / 10;
    if (!s.working || percent < s.lastPercent) {
        s.lastPercent = -1;
        s.working = true;
        s.lastProgressTime = now;
    }
    // Whole percent only, never falling, and never the end itself: the task's result says that.
    // The same percent is said again after the wait, so that a slow load is never long silent.
    if (perMille < 1000 && percent >= 0 && sayProgressIfDue(s, now, [&] {
            return QString::number(percent) + (g_StringTable ? g_StringTable->Get_(Caption::PercentWord) : QString());
        }))
        s.lastPercent = percent;
    if (perMille >= 1000) {
        Host().SetProgressBar(false, 0);
        s.working = false;
        s.lastPercent = -1;
        s.lastProgressTime = kNever;
        s.callsSinceReport = 0;
    } else {
        Host().SetProgressBar(true, Host().ProgressAreaWidth() * perMille / 1000);
    }
    // Callers report per item; the event loop runs by elapsed time, not per report.
    EventPump::Shared().Pump_IfDue();
}

void Speak_Received(qint64 bytes)
{
    ProgressState& s = g_progress;
    const double now = platform::monotonicSeconds();
    if (!s.working) {
        s.working = true;
        s.lastPercent = -1;
        s.lastProgressTime = now;
    }
    sayProgressIfDue(s, now, [&] {
        const qint64 kilobytes = bytes / 1024;
        return QString::number(kilobytes)
               + CStringTable::CountForm(kilobytes, g_StringTable ? g_StringTable->Get_(Caption::KilobytesWord) : QString());
    });
    EventPump::Shared().Pump_IfDue();
}

void Speak_Count(int count)
{
    ProgressState& s = g_progress;
    const double now = platform::monotonicSeconds();
    const bool speaking = g_Speech && g_Speech->Speaking(false);
    if (!speaking && count != s.lastCount && now - s.lastCountTime > 2.0) {
        s.lastCountTime = now;
        if (!g_Inactive && !g_SilentProgress && g_Speech)
            g_Speech->Speak(QString::number(count), false, 0, false, false, true);
    }
    s.lastCount = count;
    EventPump::Shared().Pump_IfDue();
}

void Stop_Speech()
{
    constexpr int kSapiSource = 3;
    if (g_Speech)
        g_Speech->SpeakStop(false, kSapiSource);
}

int Center_Vertical(int controlHeight, int referenceTop, int referenceHeight)
{
    return referenceTop + referenceHeight / 2 - controlHeight / 2;
}

void End_Progress()
{
    ProgressState& s = g_progress;
    if (!s.working)
        return;
    Host().SetProgressBar(false, 0);
    const ProgressState rest;
    s.working = rest.working;
    s.lastPercent = rest.lastPercent;
    s.lastProgressTime = rest.lastProgressTime;
    s.callsSinceReport = rest.callsSinceReport;
    s.reports = rest.reports;
}

void Reset_ProgressState()
{
    g_progress = ProgressState();
}

}  // namespace GlobalDef
