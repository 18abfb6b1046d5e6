/*
 * Runs the search a module describes. The run walks through the module's input pages, fetches
 * those that have an address, lets judge rules and the input dialog choose the next step, and
 * finally requests the result page and hands it to Analyze_Result. CModuleParam supplies the
 * rules, CSearchSession the current page number and address, and m_pageText carries the page from
 * step to step. InitInstance must come before Execute, and Execute_Continue goes on from the
 * m_nextUrl the last run left. Refused addresses, cancelled requests and stopped patterns are
 * noted in members, which end the loops and shape the result.
 */
#include "search/CSearch.h"

#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "core/Cp932.h"
#include "core/DebugLog.h"
#include "core/GlobalDef.h"
#include "core/VbRegExp.h"
#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "modules/CModuleParam.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "search/CHtmlFormAnalizer.h"
#include "search/CSearchSession.h"
#include "search/SearchServices.h"
#include "search/SecretQuery.h"
#include "search/SubMatchTemplate.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

const QString kApp = QStringLiteral("ferlane");
constexpr int kAttemptPauseMs = 100;

// Empty when there is no settings object, so callers can compare the text without a check of their
// own.
QString setting(int idx)
{
    return GlobalDef::g_Settings ? GlobalDef::g_Settings->Get_(idx) : QString();
}

QString boolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

bool startsWithScheme(const QString& url, const char* scheme)
{
    return url.startsWith(QLatin1String(scheme), Qt::CaseInsensitive);
}

// A search fetches web addresses only: modules come from catalogues and replace themselves, so
// an address a module or its pages give never reads a file of this computer.
bool webAddress(const QString& url)
{
    const QString t = url.trimmed();
    return startsWithScheme(t, "http://") || startsWithScheme(t, "https://");
}

// A judge action made only of decimal digits, read as a number (leading zeros allowed);
// 0 for any other word or a number past 100.
int judgePageNumber(const QString& action)
{
    if (action.isEmpty())
        return 0;
    int page = 0;
    for (const QChar c : action) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        page = page * 10 + (c.unicode() - '0');
        // Tested at each digit, so a long row of digits cannot overflow: "99999999999" ends at
        // 999. "007" gives 7.
        if (page > 100)
            return 0;
    }
    return page;
}

// Waits the pause between two attempts at a result page with the event loop running, so that
// Esc reaches the window meanwhile.
void pauseBetweenAttempts()
{
    // Without an application object there is no event loop to run, so the thread just sleeps.
    if (!QCoreApplication::instance()) {
        QThread::msleep(kAttemptPauseMs);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(kAttemptPauseMs, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

CSearch::CSearch() = default;
// Destroying the unique_ptr members needs the complete CModuleParam and CSearchSession types,
// which are included here.
CSearch::~CSearch() = default;

void CSearch::Set_Services(SearchHost* host, SearchInputDialog* dialog, SearchTagScanner* tag)
{
    m_host = host;
    m_dialog = dialog;
    m_tag = tag;
}

void CSearch::autoTest(const QString& line) const
{
    if (GlobalDef::g_DebugLog && GlobalDef::g_DebugLog->IsLogging())
        GlobalDef::g_DebugLog->AutoTest(line);
}

// May be called again for another module: the parameter and session objects are kept, while cached
// patterns of the module before are dropped. The result tells whether the module file loaded.
bool CSearch::InitInstance(SearchHttp* http, VbRegExp* reg, SearchCharRef* chref, CHtmlFormAnalizer* hform,
                           const QString& fparam)
{
    m_http = http;
    m_reg = reg;
    m_chref = chref;
    m_hform = hform;
    m_fparam = fparam;
    m_patterns.clear();
    if (m_reg) {
        // applyJudges sets nothing but the pattern on this object, so judge tests depend on the
        // flags set here.
        m_reg->setGlobal(true);
        m_reg->setIgnoreCase(true);
    }
    if (!m_param)
        m_param = std::make_unique<CModuleParam>();
    if (!m_session)
        m_session = std::make_unique<CSearchSession>();
    return m_param->InitInstance(fparam);
}

QString CSearch::Get_ModuleName() const
{
    return m_param ? m_param->Get_ModuleName() : QString();
}

QString CSearch::Get_Author() const
{
    return m_param ? m_param->Get_Author() : QString();
}

QString CSearch::Get_Mail() const
{
    return m_param ? m_param->Get_Mail() : QString();
}

QString CSearch::Get_LastDate() const
{
    return m_param ? m_param->Get_LastDate() : QString();
}

// Any index out of range gives an empty record, which lets Get_URL, Get_Title and Get_Date go
// without checks.
SearchResultRecord CSearch::Get_Record(int idx) const
{
    if (idx < 1 || idx > m_results.size())
        return {};
    return m_results[idx - 1];
}

QString CSearch::Get_URL(int idx) const
{
    return Get_Record(idx).URL;
}

// Works on a copy: the stored title keeps its line breaks.
QString CSearch::Get_Title(int idx) const
{
    return Get_Record(idx).Title.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

QString CSearch::Get_Date(int idx) const
{
    return Get_Record(idx).Date;
}

// An address alone is not enough, since m_nextUrl also holds the result page's own address after a
// run of a module without a continue rule.
bool CSearch::HasContinue() const
{
    return !m_nextUrl.isEmpty() && m_param && !m_param->Get_ContinueRegExp().isEmpty();
}

// ---- regular-expression helpers (the shared object: IgnoreCase and Global on) ----

VbRegExp& CSearch::rx(const QString& pattern)
{
    auto it = m_patterns.find(pattern);
    if (it == m_patterns.end()) {
        // Bounds the cache: it grows to 257 patterns, and the next new one empties it first. That
        // ends the objects behind references returned earlier, so no caller may keep one across
        // another call of rx.
        if (m_patterns.size() > 256)
            m_patterns.clear();
        it = m_patterns.insert(pattern, std::make_shared<VbRegExp>(pattern, true, true));
    }
    return **it;
}

// Ask right after the pattern has run, before its result is used: a run that hit the limit gives
// no reliable answer. The stop is noted for the end of the search as well.
bool CSearch::stopped(const VbRegExp& re, const QString& rule)
{
    if (!re.hitLimit())
        return false;
    noteStop(re.Pattern(), rule);
    return true;
}

void CSearch::noteStop(const QString& pattern, const QString& rule)
{
    // The first stop is the one reported; later ones are neither stored nor logged. The rule text
    // must not be empty, or the next stop would be taken for the first.
    if (!m_patternStop.isEmpty())
        return;
    m_patternStop = rule;
    GlobalDef::Log(QStringLiteral("search: module %1, %2: the pattern \"%3\" stopped at its work limit; "
                                  "the search fails")
                       .arg(m_param ? m_param->Get_ModuleName() : QString(), rule, pattern));
}

QString CSearch::replaceAll(const QString& text, const QString& pattern, const QString& replacement,
                            const QString& rule)
{
    VbRegExp& re = rx(pattern);
    QString result = re.Replace(text, replacement);
    // A rule stopped part way leaves the text as it was.
    return stopped(re, rule) ? text : result;
}

bool CSearch::firstMatch(const QString& pattern, const QString& text, QStringList& subMatches, const QString& rule)
{
    VbRegExp& re = rx(pattern);
    // One match is enough here. Global has to be switched on again because the cached object is
    // shared: replaceAll with the same pattern would otherwise replace a single match.
    re.setGlobal(false);
    const QList<VbMatch> matches = re.Execute(text);
    re.setGlobal(true);
    if (stopped(re, rule) || matches.isEmpty())
        return false;
    subMatches = matches.first().SubMatches;
    return true;
}

QString CSearch::redacted(const QString& url) const
{
    return redactQuery(url, m_secretNames);
}

// ---- the run ----

void CSearch::dailyUpdateCheck()
{
    const QString name = m_param->Get_ModuleName();
    platform::SettingsStore& store = platform::settingsStore();
    const QString stamp = store.getSetting(kApp, QStringLiteral("LiveUpdate"), name, QString());
    const QDateTime now = platform::localNow();
    // Due once per calendar day and module name, not every 24 hours: a stamp of 23:59 is due again
    // two minutes later. A missing or unreadable stamp counts as due.
    bool due = stamp.isEmpty();
    if (!due) {
        const QDateTime then = QDateTime::fromString(stamp, QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        due = !then.isValid() || then.date() != now.date();
    }
    if (!due)
        return;
    // Stamped before the download, so a server that fails is not asked again at each search of the
    // same day.
    store.saveSetting(kApp, QStringLiteral("LiveUpdate"), name, GlobalDef::Format_NowString(now));
    Update_Module();
}

// Replaces the module file by the copy at its download address and loads it. After a failed write
// or a rejected copy the old file is loaded again and that result is returned, so true means a
// module that loads, not necessarily a new one.
bool CSearch::Update_Module()
{
    const QString address = m_param->Get_Download();
    if (address.isEmpty() || !m_http)
        return false;
    QString location;
    // The flag is global and must be down again before any return, so it encloses the fetch alone.
    GlobalDef::g_SilentProgress = true;
    const QString text = fetchGet(address, QString(), location, false);
    GlobalDef::g_SilentProgress = false;
    if (text.isEmpty())
        return false;

    // A backup left by an update that was cut short is of no use any more.
    const QString backup = m_fparam + QStringLiteral(".bak");
    if (QFile::exists(backup))
        QFile::remove(backup);
    // A copy that does not pass the module check never replaces anything.
    const QByteArray newBytes = Cp932::encode(text) + QByteArrayLiteral("\r\n");
    if (!Is_ValidModule(m_fparam, newBytes)) {
        GlobalDef::Log(QStringLiteral("search: the downloaded copy of ") + m_fparam + QStringLiteral(" is not a module"));
        return false;
    }
    // The module file stays in place, whole, until the new one is accepted: the new text goes
    // in with an atomic replace and the old bytes are kept in memory and in ".bak".
    QFile current(m_fparam);
    // The old bytes are read before anything is written; they are what the module goes back to if
    // the new copy does not load.
    if (!current.open(QIODevice::ReadOnly))
        return false;
    const QByteArray oldBytes = current.readAll();
    current.close();
    // Without a backup on disk the module file is not touched.
    if (!platform::writeFileAtomically(backup, oldBytes))
        return false;
    if (!platform::writeFileAtomically(m_fparam, newBytes)) {
        QFile::remove(backup);
        return m_param->InitInstance(m_fparam);
    }
    // The earlier check loaded a copy elsewhere with an object of its own; this load fills m_param
    // from the real path and decides whether the new file stays.
    if (m_param->InitInstance(m_fparam)) {
        QFile::remove(backup);
        return true;
    }
    // The backup goes only once the old bytes are back in place. If that write fails, ".bak" is
    // the copy of the old module that remains on disk.
    if (platform::writeFileAtomically(m_fparam, oldBytes))
        QFile::remove(backup);
    return m_param->InitInstance(m_fparam);
}

bool CSearch::Is_ValidModule(const QString& path, const QByteArray& bytes)
{
    // Checked under its own file name in a folder of its own, so nothing in "param" changes.
    QTemporaryDir folder;
    if (!folder.isValid())
        return false;
    // Backslashes are turned first, since on Linux they are ordinary characters of a file name:
    // "param\x.pr1" has to give "x.pr1".
    const QString name = QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    const QString candidate = folder.filePath(name.isEmpty() ? QStringLiteral("module.pr1") : name);
    if (!platform::writeFileAtomically(candidate, bytes))
        return false;
    CModuleParam check;
    return check.InitInstance(candidate);
}

// The sound plays when the setting equals one of the two values. With the calls in executeRun, "1"
// gives the closing sound, "2" the opening one and "3" both.
void CSearch::playSound(const char* file, const char* whenA, const char* whenB)
{
    const QString s = setting(Option::DialogSounds);
    if (m_host && (s == QLatin1String(whenA) || s == QLatin1String(whenB)))
        m_host->PlaySoundSync(QString::fromLatin1(file));
}

// True means that the address must not be fetched. An empty address is refused without a log line.
// A "file:" address also sets m_localRefused, which ends the run, while another scheme such as
// "ftp:" just yields no page.
bool CSearch::refuseAddress(const QString& url)
{
    if (webAddress(url))
        return false;
    if (!url.isEmpty())
        GlobalDef::Log(QStringLiteral("search: address refused: ") + redacted(url));
    if (startsWithScheme(url.trimmed(), "file:"))
        m_localRefused = true;
    return true;
}

// Fetches a page and gives the address it finally came from in location. Refusal and failure both
// show as empty text; the reason is in m_localRefused or with m_http.
QString CSearch::fetchGet(const QString& url, const QString& referer, QString& location, bool no_voice)
{
    location.clear();
    if (!m_http || refuseAddress(url))
        return QString();
    QString nkf;
    // The path of a local file is not sent to a site as referer.
    const QString safeReferer = startsWithScheme(referer, "file:") ? QString() : referer;
    QString text = m_http->Get_(url, safeReferer, location, nkf, no_voice);
    // A redirect may only lead to another web address.
    if (!location.isEmpty() && refuseAddress(location)) {
        location.clear();
        return QString();
    }
    return text;
}

// Fetches url into m_pageText and repeats for as long as Jump_MetaRefresh reports another jump.
// After a GET, url and m_lastFinal hold the final address, which is the referer of the next
// request; a POST leaves m_lastFinal as it was. The failure notes are renewed after each request,
// so they describe the last one.
void CSearch::pageRequest(QString& url, bool post)
{
    const auto noteFailure = [this] {
        m_requestFailure = m_http ? m_http->Get_FailureText() : QString();
        m_requestCancelled = m_http && m_http->IsCancelled();
        m_requestUnreachable = m_http && m_http->IsUnreachable();
    };
    for (;;) {
        if (post) {
            if (!m_http || refuseAddress(url)) {
                m_pageText.clear();
            } else {
                QString nkf;
                const QString referer = startsWithScheme(m_lastFinal, "file:") ? QString() : m_lastFinal;
                m_pageText = m_http->Post(url, referer, nkf, m_param->Get_IsGzip() == QLatin1String("True"));
            }
        } else {
            QString location;
            m_pageText = fetchGet(url, m_lastFinal, location, false);
            m_lastFinal = location;
            url = location;
        }
        noteFailure();
        // Cancelling is tested first, so that no jump is followed after the user has given up.
        if (m_requestCancelled || !Jump_MetaRefresh(m_pageText, url))
            return;
    }
}

// Goes to the page before the current one. Two steps are needed because the loop of executeRun
// calls Go, which moves one page on: from page 3 back to 1, and Go then opens page 2.
bool CSearch::stepBackTwice()
{
    // Stepping before the first page ends the run as cancelled.
    if (m_session->Get_InputIdx() <= 1)
        return false;
    m_session->Back();
    m_session->Back();
    return true;
}

// Tries the judge rules of an input page in order until one settles the next step. None means that
// the page goes on to the dialog. "exec" is the one action that acts on a missing match: the page
// is then passed over.
CSearch::JudgeResult CSearch::applyJudges(int input_idx, QString& error_message)
{
    const int n = m_param->Get_InputJudgeNum(input_idx);
    for (int k = 1; k <= n; ++k) {
        const QString action = m_param->Get_InputJudgeProc(input_idx, k).toLower();
        const QString pattern = m_param->Get_InputJudgeRegExp(input_idx, k);
        m_reg->setPattern(pattern);
        // A pattern that does not compile never matches.
        const bool valid = m_reg->isValid();
        if (!valid) {
            GlobalDef::Log(QStringLiteral("search: judge %1 of input page %2 does not compile (%3): %4")
                               .arg(k)
                               .arg(input_idx)
                               .arg(m_reg->errorMessage(), pattern));
        }
        const bool matched = valid && m_reg->Test(m_pageText);
        // Comes before the use of matched, since a stopped test would otherwise pass for a page
        // that does not match.
        if (stopped(*m_reg, QStringLiteral("[Input %1] Judge rule %2").arg(input_idx).arg(k))) {
            m_dlgResponse = DlgFail;
            return JudgeResult::Fail;
        }
        if (!matched) {
            if (action == QLatin1String("exec")) {
                // The page is passed over in the direction of travel. Coming back from page 3 to a
                // page 2 that does not match, the run has to reach page 1; going forward would
                // return the user to page 3.
                const bool stepped = !m_backward || stepBackTwice();
                autoTest(QStringLiteral("judge=no_exec back=") + boolText(m_backward));
                return stepped ? JudgeResult::NextPage : JudgeResult::Cancel;
            }
            continue;
        }
        const QString message = m_param->Get_InputJudgeMessage(input_idx, k);
        // The message stays in m_judgeMessage until a dialog step takes it, so a rule that skips
        // this page can still have its message shown on a later one.
        if (!message.isEmpty()) {
            QStringList sub;
            if (firstMatch(pattern, m_pageText, sub, QStringLiteral("[Input %1] Judge rule %2").arg(input_idx).arg(k)))
                m_judgeMessage = fillSubMatchTemplate(message, sub);
        }
        autoTest(QStringLiteral("judge=") + action + QStringLiteral(" mes=") + m_judgeMessage);
        // A match merely allows the page; the rules after it may still decide otherwise.
        if (action == QLatin1String("exec"))
            continue;
        if (action == QLatin1String("skip"))
            return JudgeResult::NextPage;
        if (action == QLatin1String("back")) {
            // Pages reached from here are passed over backwards too.
            m_backward = true;
            if (!stepBackTwice())
                return JudgeResult::Cancel;
            return JudgeResult::NextPage;
        }
        if (action == QLatin1String("fail")) {
            m_dlgResponse = DlgFail;
            error_message = m_judgeMessage;
            return JudgeResult::Fail;
        }
        // Leaves the input pages early. DlgOk lets the run go on to the result request with the
        // address the session has now.
        if (action == QLatin1String("end")) {
            m_dlgResponse = DlgOk;
            return JudgeResult::EndLoop;
        }
        // One less than the number asked for, because Go moves on by one: "3" sets 2 and page 3
        // opens. Any other word has no effect, and the next rule is tried.
        if (const int page = judgePageNumber(action); page >= 1 && page <= 100) {
            m_session->Set_InputIdx(page - 1);
            return JudgeResult::NextPage;
        }
    }
    return JudgeResult::None;
}

int CSearch::Execute(bool back_from_result, bool comment_off, QString& error_message, const QString& default_key,
                     bool is_all)
{
    // Both notes must be clear before the run, which breaks off when it meets one of them, and
    // they are read afterwards to choose the message.
    m_localRefused = false;
    m_patternStop.clear();
    int code = executeRun(back_from_result, comment_off, error_message, default_key, is_all);
    // The user hears why: the module itself asked for a file of this computer, or one of its
    // patterns stopped at its work limit, so what it found cannot be trusted.
    if (m_localRefused && code == SearchFailed && GlobalDef::g_StringTable)
        error_message = GlobalDef::g_StringTable->Get_(Caption::FileReadStopped);
    // A user who cancelled gets no error. Otherwise a stopped pattern overrides even a successful
    // run, and the records are dropped with it.
    if (PatternStopped() && code != SearchCancelled) {
        m_results.clear();
        code = SearchFailed;
        m_failureText = GlobalDef::g_StringTable ? GlobalDef::g_StringTable->Get_(Caption::PatternStopped) : QString();
        error_message = m_failureText;
    }
    return code;
}

// Has two parts: the loop over the input pages, ended by the last page, a judge rule, the dialog
// or a failure, and then the attempts at the result page. m_backward holds the direction of travel
// through the first part.
int CSearch::executeRun(bool back_from_result, bool comment_off, QString& error_message, const QString& default_key,
                        bool is_all)
{
    if (!m_param || !m_reg)
        return SearchFailed;
    if (!m_session)
        m_session = std::make_unique<CSearchSession>();
    m_jumpCount = 0;
    m_dlgResponse = DlgOk;
    m_backward = back_from_result;
    m_lastFinal.clear();
    m_judgeMessage.clear();
    m_pageText.clear();
    m_failureText.clear();
    m_requestFailure.clear();
    m_requestCancelled = false;

    dailyUpdateCheck();
    playSound("chimes.wav", "2", "3");

    // Coming back from the results keeps the session and the known password fields. One step back
    // is enough, because the session stands on the last input page and Go opens it again. A new
    // search starts with both afresh.
    if (back_from_result) {
        autoTest(QStringLiteral("sequence=back"));
        m_session->Back();
    } else {
        m_session->InitInstance(m_param.get(), m_hform);
        m_secretNames.clear();
    }

    bool cancelled = false;
    int visits = 0;
    bool userStep = false;  // the user's own OK or Back led to this step
    for (;;) {
        // Counts the steps the user did not ask for, so judge rules that send pages to each other
        // in a circle come to an end, while the user may go back and forth as often as needed.
        if (!userStep && ++visits > kMaxPageVisits) {
            GlobalDef::Log(QStringLiteral("search: too many input pages visited, search ended"));
            autoTest(QStringLiteral("sequence=fail"));
            m_dlgResponse = DlgFail;
            break;
        }
        if (m_session->Get_InputIdx() < 0) {
            cancelled = true;
            break;
        }
        // True means there is no further input page. Back undoes the step, so the index stays on
        // the last page; the choice between GET and POST below and a later return from the results
        // depend on that.
        if (m_session->Go()) {
            m_session->Back();
            break;
        }
        const int input_idx = m_session->Get_InputIdx();
        autoTest(QStringLiteral("input=") + QString::number(input_idx));

        QString url = m_session->Get_URL();
        // A page without an address makes no request; m_pageText then still holds the page before,
        // and the rules of this page work on that text.
        const bool requested = !url.isEmpty();
        if (requested) {
            pageRequest(url, m_param->IsPost(input_idx, false));
            if (m_requestCancelled) {
                cancelled = true;
                break;
            }
            if (m_localRefused) {
                m_dlgResponse = DlgFail;
                break;
            }
            // A site that cannot be reached is said at once, before the user is asked for
            // anything its pages would need. An input page that answers with an error status
            // is an empty page: the result address may still work.
            if (m_pageText.isEmpty() && m_requestUnreachable) {
                m_failureText = m_requestFailure;
                autoTest(QStringLiteral("sequence=fail"));
                // Returns at once, without the closing sound and without trying the result page.
                return SearchFailed;
            }
        }
        if (QString rule, pattern; !m_session->Analyze_Html(m_pageText, &rule, &pattern))
            noteStop(pattern, rule);
        // Follows Analyze_Html and precedes the next request, so that the password fields of this
        // page are hidden in the log lines of what is sent from here on. Names are gathered over
        // the whole run, each one once.
        if (m_hform) {
            for (int f = 1; f <= m_hform->Get_FormNum(); ++f) {
                for (int i = 1; i <= m_hform->Get_FormCtrlNum(HtmlPassword, f); ++i) {
                    const QString name = m_hform->Get_FormCtrlName(HtmlPassword, f, i);
                    if (!name.isEmpty() && !m_secretNames.contains(name))
                        m_secretNames.append(name);
                }
            }
            if (m_http)
                m_http->Set_SecretFields(m_secretNames);
        }
        if (requested)
            m_session->Set_URL(m_lastFinal);
        if (!m_param->Make_InputRegComment(input_idx, m_pageText))
            noteStop(m_param->Get_InputRegCommentPattern(input_idx), QStringLiteral("[Input %1] RegComment").arg(input_idx));
        // Judges and the dialog must not work with what a stopped pattern left behind.
        if (PatternStopped()) {
            m_dlgResponse = DlgFail;
            break;
        }

        // Reset before the judges, so that a page they pass over counts towards the visit limit.
        userStep = false;
        const JudgeResult judged = applyJudges(input_idx, error_message);
        if (judged == JudgeResult::NextPage)
            continue;
        if (judged == JudgeResult::Fail || judged == JudgeResult::EndLoop)
            break;
        if (judged == JudgeResult::Cancel) {
            cancelled = true;
            break;
        }

        // Dialog step.
        m_dlgResponse = DlgOk;
        if (m_host)
            m_host->Open_Dlg();
        // Taken and cleared before the dialog opens, so a message is shown once.
        const QString message = m_judgeMessage;
        m_judgeMessage.clear();
        bool shown = false;
        if (m_dialog) {
            m_dialog->Initialize(*this, input_idx, !m_backward, comment_off, message, default_key);
            // Initialize receives this object and can settle the answer itself; the dialog is then
            // not shown.
            if (m_dlgResponse == DlgOk) {
                m_dialog->ShowModal();
                shown = true;
            }
        }
        // A page that passed by itself is not a step of the user and stays under the visit limit.
        userStep = shown && (m_dlgResponse == DlgOk || m_dlgResponse == DlgBack);
        if (m_dlgResponse == DlgPass) {
            // Passing keeps the direction of travel: on the way back it becomes another step back,
            // since going forward would reopen the page the user has just left.
            if (m_backward)
                m_dlgResponse = DlgBack;
            autoTest(QStringLiteral("sequence=pass"));
        }
        if (m_dlgResponse == DlgBack) {
            m_backward = true;
            autoTest(QStringLiteral("sequence=return"));
        } else {
            if (m_dlgResponse == DlgOk)
                autoTest(QStringLiteral("sequence=ok"));
            else if (m_dlgResponse == DlgCancel)
                autoTest(QStringLiteral("sequence=cancel"));
            else if (m_dlgResponse == DlgFail)
                autoTest(QStringLiteral("sequence=fail"));
            m_backward = false;
        }
        if (m_host) {
            m_host->Speak(QStringLiteral(" "));
            m_host->Close_Dlg();
        }
        if (m_dlgResponse == DlgCancel || m_dlgResponse == DlgFail)
            break;
        if (m_dlgResponse == DlgBack) {
            if (!stepBackTwice()) {
                cancelled = true;
                break;
            }
        }
    }
    // The ways of cancelling inside the loop meet here and leave as one answer.
    if (cancelled) {
        autoTest(QStringLiteral("sequence=cancel"));
        m_dlgResponse = DlgCancel;
    }

    playSound("ir_end.wav", "1", "3");
    // The dialog answer doubles as the result code. Execute compares that code with SearchFailed
    // and SearchCancelled, so the two sets of numbers have to agree.
    if (m_dlgResponse == DlgCancel || m_dlgResponse == DlgFail)
        return m_dlgResponse;
    if (m_session->Get_URL().isEmpty())
        return SearchFailed;

    const int attempts = attemptCount();
    const bool hasContinue = !m_param->Get_ContinueRegExp().isEmpty();
    int code = SearchFailed;
    QString continuation;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        // Read from the session at each attempt, because pageRequest overwrites m_nextUrl with the
        // final address.
        m_nextUrl = m_session->Get_URL();
        const bool post = m_param->IsPost(m_session->Get_InputIdx(), true);
        pageRequest(m_nextUrl, post);
        if (m_requestCancelled) {
            code = SearchCancelled;
            autoTest(QStringLiteral("sequence=cancel"));
            break;
        }
        if (m_localRefused)
            break;
        if (hasContinue) {
            // Runs before continuationOf, so that the next address is built by a session that has
            // taken in this page.
            if (QString rule, pattern; !m_session->Analyze_Html(m_pageText, &rule, &pattern))
                noteStop(pattern, rule);
            continuation = continuationOf(m_pageText);
            autoTest(QStringLiteral("continue=") + boolText(!continuation.isEmpty()));
            autoTest(QStringLiteral("continue_url=") + redacted(continuation));
        }
        // The symbols have to be made before Analyze_Result runs. A symbol page of its own is
        // fetched without pageRequest, so the failure noted remains that of the result page.
        if (m_param->Get_S_Num() > 0) {
            if (!m_param->Get_S_URL().isEmpty()) {
                QString location;
                const QString symbolPage = fetchGet(m_param->Get_S_URL(), m_lastFinal, location, false);
                m_lastFinal = location;
                Make_Symbols(symbolPage);
            } else {
                Make_Symbols(m_pageText);
            }
        }
        if (Analyze_Result(m_pageText, false, is_all)) {
            code = SearchOk;
            break;
        }
        // Another attempt would run the same pattern again.
        if (PatternStopped())
            break;
        if (attempt < attempts && !waitForNextAttempt())
            break;
    }
    if (code == SearchFailed)
        m_failureText = m_requestFailure;
    // With a continue rule m_nextUrl becomes the address of the following page, or empty when
    // there is none. Without a rule it keeps the result page's address.
    if (hasContinue)
        m_nextUrl = continuation;
    return code;
}

int CSearch::attemptCount() const
{
    // Counts the first attempt too: a retry value of 0 gives one attempt, and a negative one is
    // raised to 0.
    return std::clamp(m_param->Get_Retry(), 0, kMaxRetries) + 1;
}

bool CSearch::cancelRequested() const
{
    return m_host && m_host->CancelRequested();
}

// Asks twice: before the pause, so that an earlier Esc costs no wait, and after it, because Esc
// can arrive while the event loop runs. False means to give up.
bool CSearch::waitForNextAttempt()
{
    if (!cancelRequested())
        pauseBetweenAttempts();
    if (!cancelRequested())
        return true;
    GlobalDef::Log(QStringLiteral("search: further attempts at the result page given up (Esc)"));
    return false;
}

QString CSearch::continuationOf(const QString& html)
{
    QString next = Extract_ContinueURL(html);
    if (next.isEmpty())
        return next;
    bool ok = true;
    const QString built = m_session->make_url(next, 2, &ok);
    // An address the session cannot build on is used as the page gave it.
    return ok ? built : next;
}

// Fetches the page after the last one and adds its records through Analyze_Result. It needs the
// session of an earlier Execute, and a module without a continue rule gets a code of its own.
int CSearch::Execute_Continue(bool is_all)
{
    m_jumpCount = 0;
    if (!m_param || !m_reg || !m_session)
        return SearchNoNextPage;
    if (m_param->Get_ContinueRegExp().isEmpty())
        return SearchNoContinueRule;
    if (m_nextUrl.isEmpty())
        return SearchNoNextPage;
    // Kept because pageRequest overwrites m_nextUrl: further attempts start from this address, and
    // a cancelled request gives it back.
    const QString atCall = m_nextUrl;
    m_localRefused = false;
    m_patternStop.clear();
    const int attempts = attemptCount();
    m_failureText.clear();
    m_requestFailure.clear();
    m_requestCancelled = false;
    // The first request therefore goes out without a referer.
    m_lastFinal.clear();
    int code = SearchNoNextPage;
    QString continuation;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        pageRequest(m_nextUrl, m_param->Get_ContinueIsPost());
        if (m_requestCancelled || m_localRefused)
            break;
        if (QString rule, pattern; !m_session->Analyze_Html(m_pageText, &rule, &pattern))
            noteStop(pattern, rule);
        continuation = continuationOf(m_pageText);
        autoTest(QStringLiteral("continue=") + boolText(!continuation.isEmpty()));
        // Symbols are renewed only when they come from the result page itself; a separate symbol
        // page is not fetched again.
        if (m_param->Get_S_Num() > 0 && m_param->Get_S_URL().isEmpty())
            Make_Symbols(m_pageText);
        if (Analyze_Result(m_pageText, true, is_all)) {
            code = SearchOk;
            break;
        }
        if (PatternStopped())
            break;
        if (attempt < attempts) {
            m_nextUrl = atCall;
            if (!waitForNextAttempt())
                break;
        }
    }
    if (code != SearchOk)
        m_failureText = m_requestFailure;
    // Unlike Execute, this branch does not clear m_results. The continuation is dropped, so
    // HasContinue turns false.
    if (PatternStopped()) {
        code = SearchNoNextPage;
        m_failureText = GlobalDef::g_StringTable ? GlobalDef::g_StringTable->Get_(Caption::PatternStopped) : QString();
        continuation.clear();
    }
    // Has to follow the branch above, so that cancelling restores the address even if that branch
    // cleared it.
    if (m_requestCancelled)
        continuation = atCall;  // the page can still be asked for again
    m_nextUrl = continuation;
    return code;
}
