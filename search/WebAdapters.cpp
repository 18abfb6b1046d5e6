/*
 * Passes the search engine's decoding and tag-scanning calls straight on to the web layer's
 * objects, with arguments and results unchanged. The results of a scan stay in the wrapped
 * scanner, so Initialize has to come before the calls that take an index.
 */
#include "search/WebAdapters.h"

#include "web/CCharRef.h"
#include "web/CHtmlTag2.h"

QString CCharRefSearchAdapter::decode(const QString& text)
{
    return m_chref.decode(text);
}

QString CCharRefSearchAdapter::decodeAttribute(const QString& text)
{
    return m_chref.decodeAttribute(text);
}

QString CCharRefSearchAdapter::decodeForMarkup(const QString& text)
{
    return m_chref.decodeForMarkup(text);
}

int CHtmlTag2SearchAdapter::Initialize(const QString& tag_name, const QString& text)
{
    return m_tag.Initialize(tag_name, text);
}

QString CHtmlTag2SearchAdapter::Get_Arg(int idx, const QString& arg_name, bool& no_arg)
{
    return m_tag.Get_Arg(idx, arg_name, no_arg);
}

bool CHtmlTag2SearchAdapter::Exist_Arg(int idx, const QString& arg_name)
{
    return m_tag.Exist_Arg(idx, arg_name);
}

QString CHtmlTag2SearchAdapter::Get_Text(int idx, bool no_tag)
{
    return m_tag.Get_Text(idx, no_tag);
}
