#pragma once

#include "collections/FolderTreeRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The two forms of a folder tree file: the binary form, version 1, that the store writes, and
// the older line-based text form that it still reads. Strings are CP932.
class FolderTreeFile {
public:
    // A string's byte count is an unsigned 16-bit field.
    static constexpr qsizetype kMaxStringBytes = 65535;

    // True when the file starts with the Int32 1 of the binary form.
    static bool IsBinary(const QByteArray& bytes);

    // The binary form of the store. False (and `tooLong` names the text) when a string does
    // not fit its length field; nothing is cut.
    static bool Encode(const QList<FolderRec>& folders, const QList<ItemRec>& items,
                       QByteArray& out, QString* tooLong = nullptr);

    // Reads the binary form. Whatever could be read ends up in the lists; false when the file
    // was damaged (cut short, inconsistent, or holding bytes CP932 cannot give back), and
    // `problem` says what was wrong first.
    static bool Decode(const QByteArray& bytes, int paramNum, QList<FolderRec>& folders,
                       QList<ItemRec>& items, QString* problem = nullptr);

    // Reads the text form. Lines that do not fit their kind are skipped; false when a line
    // other than a blank one was skipped or a number was not a number (the line is skipped
    // too), so the caller keeps the file aside before rewriting it.
    static bool ParseText(const QByteArray& bytes, int paramNum, QList<FolderRec>& folders,
                          QList<ItemRec>& items, QString* problem = nullptr);

    // A name or param of the text form: trimmed of spaces, then "&com:", "&sem:" and "&ret:"
    // (any case) turned back into ",", ";" and CR LF.
    static QString DecodeTextField(const QString& field);

    // Exactly `paramNum` params: missing ones empty, extra ones dropped.
    static QStringList FitParamCount(QStringList params, int paramNum);

    // The longest start of the text whose CP932 form fits a string field.
    static QString FitToField(const QString& text);
    static bool FitsField(const QString& text);
};
