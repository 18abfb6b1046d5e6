// The tag scanner, character references, URL parts and the address join. The input is a tag
// name, a text and a second address separated by NUL bytes; the first byte chooses raw UTF-16.
#include "FuzzSupport.h"

#include "search/CSearchSession.h"
#include "web/CCharRef.h"
#include "web/CHtmlTag2.h"
#include "web/CUrl.h"
#include "web/modUrlEncode.h"

#include <array>

// Cuts the input after the flags byte into three texts and runs the tag scanner, the reference
// decoder and the address functions over them in turn. The three objects pass nothing to each
// other; within the scanner, the tag count from Initialize bounds the calls that follow. No result
// is compared with an expected one, so a finding is a crash, a hang or a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpOnce();
    if (size < 1)
        return 0;
    const bool raw = data[0] & 1;
    // An input of the flags byte alone still gives three pieces, all empty, so the indexing below
    // holds.
    const QList<QByteArray> parts = fuzz::split(data + 1, size - 1, 3);
    const QString name = fuzz::text(parts[0], raw);
    const QString text = fuzz::text(parts[1], raw);
    const QString other = fuzz::text(parts[2], raw);

    CHtmlTag2 tags;
    const int n = tags.Initialize(name, text);
    QStringList replacements;
    for (int i = 1; i <= n; ++i) {
        bool noArg = false;
        tags.Get_Arg(i, QStringLiteral("href"), noArg);
        tags.Exist_Arg(i, QStringLiteral("name"));
        tags.Get_Text(i, true);
        std::array<int, 5> positions{};
        tags.Get_Position(i, positions);
        const int inner = tags.Get_InlineTagNum(i);
        for (int k = 1; k <= inner && k <= 16; ++k)
            tags.Get_InlineTagAll(i, k);
        // The list ends up with one entry per tag, tag i at index i - 1.
        replacements.append(QString::number(i));
    }
    tags.Replace_Tags(replacements);
    QStringList area;
    tags.Get_NoTagArea(area);
    tags.Convert_CDATA(text);

    CCharRef refs;
    refs.decode(text);
    refs.Decode_URLEncoding(text);
    QByteArray bytes;
    refs.Decode_PercentBytes(text, bytes);

    CUrl url;
    QString protocol, host, object, anchor;
    url.Get_Parts(text, protocol, host, object, anchor);
    url.Get_HomeURL(text);
    url.Get_BaseURL(text);
    url.Get_RefererURL(text);
    url.Get_AbsoluteURL(other, text);
    modUrlEncode::Encode_SJIS(text, true);
    modUrlEncode::Encode_EUC(text);
    modUrlEncode::Encode_UTF8(text);
    QByteArray decoded;
    modUrlEncode::Decode_URL(text, decoded);
    // Joined both ways round, so each text serves once as first and once as second argument.
    CSearchSession::Concatenate_URL(text, other);
    CSearchSession::Concatenate_URL(other, text);
    return 0;
}
