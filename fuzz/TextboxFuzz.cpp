// Text the user brings into a speaking text box (a file opened and pasted, a page's text):
// the line, word, sentence and paragraph pieces spoken at a caret, the byte counts of the code
// page, and the difference spoken after a change. Input: flags byte (1 raw UTF-16, 2 CP932 as
// a file is read), two caret bytes, then the text; a NUL in it splits the text before and
// after a change.
#include "FuzzSupport.h"

#include "core/Cp932.h"
#include "textentry/CTextBoxCtrl.h"
#include "textentry/mSpeakTextBox.h"

#include <algorithm>
#include <cstdlib>

namespace {

QString decode(const QByteArray& bytes, int flags)
{
    if (flags & 2)
        return Cp932::decode(bytes);
    return fuzz::text(bytes, flags & 1);
}

// Walks the text piece by piece, as repeated keys do, for a bounded number of steps.
void walk(const QString& text, bool sentences)
{
    const int size = static_cast<int>(text.size());
    for (const bool backwards : {false, true}) {
        int position = backwards ? size : 1;
        for (int step = 0; step < 8; ++step) {
            int found = 0;
            if (sentences)
                TextHelpers::Get_Sentence(text, position, backwards, found);
            else
                TextHelpers::Get_Paragraph(text, position, backwards, found);
            const int next = backwards ? std::min(found, position) - 1 : std::max(found, position) + 1;
            if (next < 1 || next > size)
                break;
            position = next;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpOnce();
    if (size < 3)
        return 0;
    const int flags = data[0];
    const QList<QByteArray> pieces = fuzz::split(data + 3, size - 3, 2);
    const QString text = decode(pieces[0], flags);
    const QString changed = decode(pieces[1], flags);
    const int length = static_cast<int>(text.size());
    for (const int caret : {0, length, data[1] * (length + 1) / 256, data[2] % (length + 1), -data[1], length + data[2]}) {
        for (int mode = 0; mode < 3; ++mode)
            TextHelpers::Get_LineText(text, caret, mode);
        TextHelpers::Get_LastWord(text, caret);
        int found = 0;
        for (const bool backwards : {false, true}) {
            TextHelpers::Get_Paragraph(text, caret, backwards, found);
            TextHelpers::Get_Sentence(text, caret, backwards, found);
        }
        const int bytes = CTextBoxCtrl::CharToByte(text, caret);
        CTextBoxCtrl::ByteToChar(text, bytes);
    }
    if (CTextBoxCtrl::Get_ByteLength(text) < 0)
        std::abort();
    walk(text, false);
    walk(text, true);
    QString added;
    QString removed;
    mSpeakTextBox::Diff_String(changed, text, added, removed);
    if (added.size() > changed.size() || removed.size() > text.size())
        std::abort();
    return 0;
}
