/*
 * Keeps one search module in memory as a list of input pages, a single set of result rules and a
 * few file-level values. Loading passes each line to readLine, which hands it to the key reader of
 * the current section, and validate then judges the finished object. Callers walk the pages by
 * number, fill in their controls and go on to the result rules. Visible controls are stored in one
 * list per kind, while a separate order list records how they followed each other in the file.
 * After loading, a page's comment is the one value that may still change, through
 * Make_InputRegComment.
 */
#pragma once

#include "modules/InputPage.h"
#include "modules/ResultRules.h"

#include <QList>
#include <QString>

// A forward declaration is enough here, because this header takes the engine by reference and
// holds none as a member.
class VbRegExp;

// One parsed search module: how to fill in a site's query form, fetch the result pages and cut
// the hits out of them. The search engine loads a module file with InitInstance and afterwards
// only reads it. Getters take 1-based numbers and answer "", 0 or false out of range; none
// fails, and none but Make_InputRegComment changes the object.
class CModuleParam {
public:
    // Resets the object, reads the module file at `path` (CP932) and checks it. True when the
    // file was read and passed every check. The values read stay whatever the result. A
    // rejected module's message is shown only in debug mode or when the module asks for it.
    // A file of more than 1 MiB is not read: it fails like a missing one.
    bool InitInstance(const QString& path);
    // Assigns a freshly constructed object over this one, so pages, rules and flags go together.
    // InitInstance calls it first, which keeps a reused object from mixing two modules.
    void ExitInstance();

    // The part of the path after the last slash or backslash. It is set before the file is opened,
    // so it is there for a rejected module too.
    QString Get_FileName() const { return m_fileName; }
    QString Get_Download() const { return m_download; }
    QString Get_Mail() const { return m_mail; }
    // The text of the "Update=" key, trimmed but not parsed as a date.
    QString Get_LastDate() const { return m_lastDate; }
    QString Get_Author() const { return m_author; }
    QString Get_ModuleName() const { return m_name; }
    QString Get_ModuleComment() const { return m_comment; }
    // True when "Debug=" holds the number 1. A value that is no number leaves the flag as it was.
    bool IsDebug() const { return m_debug; }
    // Lower-cased for comparison with the known names; the member keeps the file's spelling, which
    // the log shows.
    QString Get_Charset() const { return m_charset.toLower(); }
    QString Get_FlVersion() const { return m_flVersion; }
    // Answers the text "True" or "False", not a bool; "True" needs "Gzip=1" in the file.
    QString Get_IsGzip() const;

    // Input pages.
    int Get_InputNum() const { return static_cast<int>(m_pages.size()); }
    int Get_InputFormIdx(int input_idx) const;
    // With `is_result` set the question is about the request for the result page, and `input_idx`
    // is ignored.
    bool IsPost(int input_idx, bool is_result) const;
    bool IsSubmit(int input_idx) const;
    QString Get_InputComment(int input_idx) const;
    // Replaces the page's comment with its RegComment template filled from `html`. False when
    // the RegComment pattern stopped at its work limit on the page: the comment then stays as
    // it was.
    bool Make_InputRegComment(int input_idx, const QString& html);
    // The RegComment pattern of an input page ("" when none or out of range).
    QString Get_InputRegCommentPattern(int input_idx) const;
    // Positions in this group count the visible controls of a page across kinds, in file order;
    // hidden fields are not among them. The idx of the getters further down counts within one kind
    // instead.
    int Get_InputOrderNum(int input_idx) const;
    int Get_InputOrder(int input_idx, int position) const;
    int Get_InputOrder2(int input_idx, const QString& ctrl_name) const;
    QString Get_InputOrderCtrlIdx(int input_idx, int position) const;
    int Get_InputOrderCtrlIdx2(int input_idx, const QString& ctrl_name) const;
    // Returns the position of the first control whose tag equals `ctrl_name`, case included, or 0.
    int Get_InputOrderIdx(int input_idx, const QString& ctrl_name) const;
    QString Get_InputOrderLabel(int input_idx, int position) const;
    QString Get_InputOrderTag(int input_idx, int position, int regsel_idx) const;

    int Get_InputTextNum(int input_idx) const;
    QString Get_InputTextLabel(int input_idx, int idx) const;
    QString Get_InputTextTag(int input_idx, int idx) const;
    QString Get_InputTextValue(int input_idx, int idx) const;
    bool Get_InputTextNoHist(int input_idx, int idx) const;
    bool Get_InputTextIsAlpha(int input_idx, int idx) const;

    int Get_InputAreaNum(int input_idx) const;
    QString Get_InputAreaLabel(int input_idx, int idx) const;
    QString Get_InputAreaTag(int input_idx, int idx) const;
    QString Get_InputAreaValue(int input_idx, int idx) const;
    bool Get_InputAreaIsAlpha(int input_idx, int idx) const;

    int Get_InputSelectNum(int input_idx) const;
    QString Get_InputSelectLabel(int input_idx, int idx) const;
    QString Get_InputSelectTag(int input_idx, int idx) const;
    // The 1-based number of the option marked "selected", or 0 when the module marks none.
    int Get_InputSelectSelectedIdx(int input_idx, int idx) const;
    bool Get_InputSelectNoDefault(int input_idx, int idx) const;
    bool Get_InputSelectNumbring(int input_idx, int idx) const;
    int Get_InputSelectOptionNum(int input_idx, int idx) const;
    QString Get_InputSelectOptionLabel(int input_idx, int idx, int opt_idx) const;
    QString Get_InputSelectOptionValue(int input_idx, int idx, int opt_idx) const;

    int Get_InputRadioNum(int input_idx) const;
    QString Get_InputRadioLabel(int input_idx, int idx) const;
    QString Get_InputRadioTag(int input_idx, int idx) const;
    int Get_InputRadioSelectedIdx(int input_idx, int idx) const;
    bool Get_InputRadioNoDefault(int input_idx, int idx) const;
    bool Get_InputRadioNumbring(int input_idx, int idx) const;
    int Get_InputRadioOptionNum(int input_idx, int idx) const;
    QString Get_InputRadioOptionLabel(int input_idx, int idx, int opt_idx) const;
    QString Get_InputRadioOptionValue(int input_idx, int idx, int opt_idx) const;

    int Get_InputCheckNum(int input_idx) const;
    QString Get_InputCheckLabel(int input_idx, int idx) const;
    QString Get_InputCheckTag(int input_idx, int idx) const;
    bool Get_InputCheckChecked(int input_idx, int idx) const;
    bool Get_InputCheckNoDefault(int input_idx, int idx) const;
    QString Get_InputCheckValue(int input_idx, int idx) const;

    int Get_InputRegSelNum(int input_idx) const;
    QString Get_InputRegSelLabel(int input_idx, int idx) const;
    QString Get_InputRegSelRegExp(int input_idx, int idx) const;
    QString Get_InputRegSelOptionLabel(int input_idx, int idx) const;
    bool Get_InputRegSelNumbring(int input_idx, int idx) const;
    int Get_InputRegSelItemNum(int input_idx, int idx) const;
    // A RegSelect has tags on its items, not on itself, so a field name needs both the control's
    // and the item's number.
    QString Get_InputRegSelItemTag(int input_idx, int idx, int item_idx) const;
    QString Get_InputRegSelItemValue(int input_idx, int idx, int item_idx) const;

    QString Get_SubmitTag(int input_idx) const;
    QString Get_SubmitValue(int input_idx) const;
    QString Get_InputHiddenTag(int input_idx, int number) const;
    int Get_InputHiddenNum(int input_idx) const;
    QString Get_InputHiddenValue(int input_idx, int number) const;
    QString Get_InputURL(int input_idx) const;
    int Get_InputJudgeNum(int input_idx) const;
    QString Get_InputJudgeProc(int input_idx, int number) const;
    QString Get_InputJudgeRegExp(int input_idx, int number) const;
    QString Get_InputJudgeMessage(int input_idx, int number) const;
    bool Get_InputAutoJump(int input_idx) const;
    QString Get_NextURL(int input_idx) const;

    // Result rules.
    QString Get_ResultURL() const { return m_result.ResultURL; }
    // Not empty in an accepted module, and known to compile.
    QString Get_HitRegExp() const { return m_result.Hit; }
    QString Get_HitNum() const { return m_result.HitNum; }
    QString Get_ErrorComment() const { return m_result.Error; }
    // May be empty; validate checks that a given one compiles.
    QString Get_Delimiter() const { return m_result.Delimiter; }
    int Get_Retry() const { return m_result.Retry; }
    int Get_ResultPartNum() const { return static_cast<int>(m_result.ResultParts.size()); }
    QString Get_ResultPartStart(qint32 idx) const;
    QString Get_ResultPartEnd(qint32 idx) const;
    // In an accepted module this pattern and the link URL are either both set or both empty.
    QString Get_ResultLinkRegExp() const { return m_result.LinkRegExp; }
    QString Get_ResultLinkURL() const { return m_result.LinkURL; }
    bool IsThisPage() const { return m_result.ThisPage; }
    // Goes in a pair with the continue URL, under the same both-or-neither check as the result
    // link.
    QString Get_ContinueRegExp() const { return m_result.ContinueRegExp; }
    QString Get_ContinueURL() const { return m_result.ContinueURL; }
    int Get_ContinueSubmitFormIdx() const { return m_result.ContinueFormIdx; }
    bool Get_ContinueIsPost() const { return m_result.ContinueIsPost; }
    int Get_IncrementNum() const { return static_cast<int>(m_result.Increments.size()); }
    QString Get_IncrementName(int idx) const;
    QString Get_IncrementFirst(int idx) const;
    qint32 Get_IncrementOffset(int idx) const;
    // In an accepted module a title pattern comes with a non-empty Title. The reverse is not
    // demanded: a Title without a pattern passes.
    QString Get_TitleRegExp() const { return m_result.TitleRegExp; }
    QString Get_Title() const { return m_result.Title; }
    int Get_TitlePartNum() const { return static_cast<int>(m_result.TitleParts.size()); }
    QString Get_TitlePartStart(qint32 idx) const;
    QString Get_TitlePartEnd(qint32 idx) const;
    int Get_BodyPartNum() const { return static_cast<int>(m_result.BodyParts.size()); }
    QString Get_BodyPartStart(qint32 idx) const;
    QString Get_BodyPartEnd(qint32 idx) const;
    QString Get_BodyRegExp() const { return m_result.BodyRegExp; }
    QString Get_Body() const { return m_result.Body; }
    int Get_B1Num() const { return static_cast<int>(m_result.B1.size()); }
    // validate has compiled each From of B1 and B2 in an accepted module, reporting B1 as
    // BeforeReplace and B2 as AfterReplace.
    QString Get_B1From(int idx) const;
    QString Get_B1To(int idx) const;
    int Get_B2Num() const { return static_cast<int>(m_result.B2.size()); }
    QString Get_B2From(int idx) const;
    QString Get_B2To(int idx) const;
    QString Get_S_URL() const { return m_result.SymbolURL; }
    int Get_S_Num() const { return static_cast<int>(m_result.Symbols.size()); }
    QString Get_S_RegExp(int idx) const;
    QString Get_S_From(int idx) const;
    QString Get_S_To(int idx) const;
    int Get_T1Num() const { return static_cast<int>(m_result.T1.size()); }
    QString Get_T1From(int idx) const;
    QString Get_T1To(int idx) const;
    int Get_T2Num() const { return static_cast<int>(m_result.T2.size()); }
    QString Get_T2From(int idx) const;
    QString Get_T2To(int idx) const;

    // Each stored line is preceded by CR LF, so a non-empty help text begins with a line break.
    QString Get_Help() const { return m_help; }

private:
    // None holds until the first known header. An unknown header changes nothing, so the lines
    // under it still go to the section before it.
    enum Section { None, FileInfo, Module, Input, Result, ResultLink, Continue, Title, Body, Help };

    // `section` and `helpOpen` belong to InitInstance and carry the state from one line to the
    // next. Lines starting with "#" or "[" reach no key reader, even between the help markers.
    void readLine(const QString& line, Section& section, bool& helpOpen, VbRegExp& re);
    void readFileInfoKey(const QString& line);
    void readModuleKey(const QString& line);
    // Needs at least one page; readLine appends one when it meets the [Input] header.
    void readInputKey(const QString& line);
    void readResultKey(Section section, const QString& line, VbRegExp& re);
    void readHelpLine(const QString& line, bool& helpOpen);

    // `kind` is KindText, KindArea or KindCheck, and picks the list, the flag places and the
    // escaping.
    void readTextControl(InputPage& page, const QString& line, int kind);
    void readChoiceControl(InputPage& page, const QString& line, int kind);
    void readRegSelectControl(InputPage& page, const QString& line);
    void readSubmit(InputPage& page, const QString& value);

    // Empty when the module passes every check; otherwise the message of the first fault.
    QString validate(const QString& path, VbRegExp& re) const;
    // Depends on m_debug as read from the file, so the call has to come after the lines were read.
    void Show_Error(const QString& message) const;
    void logUnknownCharset(const QString& path) const;

    // Null for a number out of range. The pointer leads into m_pages and must not be kept across a
    // load.
    const InputPage* page(int input_idx) const;

    QString m_fileName;
    QString m_download;
    QString m_author;
    QString m_mail;
    QString m_lastDate;
    QString m_name;
    QString m_comment;
    bool m_debug = false;
    QString m_charset;
    QString m_flVersion;
    bool m_gzip = false;
    // In file order, page 1 first. The key readers change just the last page, so an [Input] block
    // is complete once the next one begins.
    QList<InputPage> m_pages;
    ResultRules m_result;
    QString m_help;
};
