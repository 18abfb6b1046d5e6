// Page documents from raw bytes: character-code detection and conversion, the page body, HTML
// to marked text and the document build, then a walk over lines, links, paragraphs,
// headlines and characters. The first byte chooses a plain-text or an HTML document.
#include "FuzzSupport.h"

#include "web/CHttp.h"
#include "web/CMessageData.h"
#include "web/CSimpleBrowser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpOnce();
    if (size < 1)
        return 0;
    const bool plain = data[0] & 1;
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const QString text = CHttp::Decode_Body(bytes, static_cast<int>(bytes.size()), false, QStringLiteral("s"));

    static CHttp http;
    static bool httpReady = false;
    if (!httpReady) {
        http.InitInstance(QStringLiteral("Ferlane"), QString(), 10000, 10000, 10000);
        httpReady = true;
    }
    CMessageData doc;
    QString location = QStringLiteral("http://127.0.0.1/dir/page.html");
    if (plain) {
        doc.InitInstance(QString(), text, location, false);
    } else {
        CSimpleBrowser browser;
        browser.InitInstance(&http, &doc);
        browser.Build_Document(text, location);
    }

    const int lines = doc.Get_MessageMaxNum();
    int type = 0;
    doc.Get_Message(1, type, true, false, false);
    for (int i = 1; i <= lines; ++i) {
        doc.Get_Message(1, type, false, i & 1, i & 2);
        doc.Get_LineRecord(i);
    }
    doc.Rewind_Index();
    for (int step = 0; step < 64; ++step) {
        const int link = doc.Get_NextLink(false);
        if (link <= 0)
            break;
        doc.Get_Message(link, type, true, true, false);
    }
    doc.Get_NextParagraph(false);
    doc.Get_NextParagraph(true);
    doc.Get_NextHeadline(false);
    doc.Get_NextHeadline(true);
    doc.Get_Index_fromPos(static_cast<int>(size / 2), false);
    doc.Jump_AnchorIndex(QStringLiteral("http://127.0.0.1/dir/page.html#a"));

    // Character reading over the current line, both ways, then off.
    int posType = 0;
    for (int step = 0; step < 256; ++step)
        doc.Get_ShosaiYomi(1, posType);
    for (int step = 0; step < 256; ++step)
        doc.Get_ShosaiYomi(2, posType);
    doc.Get_ShosaiYomi(3, posType);
    doc.Get_OrgMessagesText(false);
    doc.ExitInstance();
    return 0;
}
