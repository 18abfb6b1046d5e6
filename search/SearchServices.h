#pragma once

#include <QString>
#include <QStringList>

// What the search engine uses of the web-page layer and of the windows above it. The web layer
// and the main window implement these; tests and the headless driver use their own.

// The shared HTTP client. Bodies come back decoded, with CR LF line ends; "" means the request
// failed.
class SearchHttp {
public:
    virtual ~SearchHttp() = default;
    // Web addresses only: the client never reads a file for the search engine.
    virtual QString Get_(const QString& url, const QString& referer, QString& location_url,
                         QString& nkf_option, bool no_voice) = 0;
    virtual QString Post(const QString& url, const QString& referer, QString& nkf_option,
                         bool gzip) = 0;
    // Form field names whose values are secrets (password fields of the pages seen so far):
    // the client keeps their values out of its log lines.
    virtual void Set_SecretFields(const QStringList& /*names*/) {}
    // What went wrong with the last request (could not connect, no answer in time, an error
    // status), to be spoken; "" when nothing did.
    virtual QString Get_FailureText() const { return QString(); }
    // Whether the user stopped the last request.
    virtual bool IsCancelled() const { return false; }
    // Whether the last request's site could not be reached or gave no answer in time (an error
    // status is an answer).
    virtual bool IsUnreachable() const { return false; }
};

// The character-reference decoder.
class SearchCharRef {
public:
    virtual ~SearchCharRef() = default;
    // Page text.
    virtual QString decode(const QString& text) = 0;
    // An attribute value (an address, a form value).
    virtual QString decodeAttribute(const QString& text) = 0;
    // Text read as HTML afterwards: "<", ">" and "&" that references spell stay escaped.
    virtual QString decodeForMarkup(const QString& text) = 0;
};

// A tag scanner: each Initialize replaces the previous scan. Indices are 1-based.
class SearchTagScanner {
public:
    virtual ~SearchTagScanner() = default;
    virtual int Initialize(const QString& tag_name, const QString& text) = 0;
    virtual QString Get_Arg(int idx, const QString& arg_name, bool& no_arg) = 0;
    virtual bool Exist_Arg(int idx, const QString& arg_name) = 0;
    virtual QString Get_Text(int idx, bool no_tag) = 0;
};

// The main window's side of a search: the dialog protocol and the two sounds. The shell's main
// window implements every hook; headless runs and tests start from HeadlessSearchHost.
class SearchHost {
public:
    virtual ~SearchHost() = default;
    virtual void Open_Dlg() = 0;
    virtual void Close_Dlg() = 0;
    // Plays a sound file of the program folder and returns when it has ended.
    virtual void PlaySoundSync(const QString& file) = 0;
    // Speaks a text as the search engine always does (no block, line type 0, purge, focus move).
    virtual void Speak(const QString& text) = 0;
    // Rebuilds the site tree after a module was installed.
    virtual void Init_Tree() = 0;
    // The user pressed Esc to stop a long operation (the voice menu's long-operation cancel
    // flag): the search gives up the attempts at a result page that it has not made yet.
    virtual bool CancelRequested() = 0;
};

// A search without windows: no dialog protocol, sounds or speech, and never cancelled.
class HeadlessSearchHost : public SearchHost {
public:
    void Open_Dlg() override {}
    void Close_Dlg() override {}
    void PlaySoundSync(const QString& /*file*/) override {}
    void Speak(const QString& /*text*/) override {}
    void Init_Tree() override {}
    bool CancelRequested() override { return false; }
};

class CSearch;

// The search input dialog as the search run opens it for every input page. Initialize may
// answer at once through CSearch::Set_Dlg_Response; ShowModal is called only when it did not.
class SearchInputDialog {
public:
    virtual ~SearchInputDialog() = default;
    virtual void Initialize(CSearch& search, int input_idx, bool foward, bool comment_off,
                            const QString& prev_message, const QString& default_key) = 0;
    virtual void ShowModal() = 0;
};
