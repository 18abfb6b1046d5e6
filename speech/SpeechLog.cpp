#include "speech/SpeechLog.h"

#include <QFile>

QString SpeechLog::Format(int lineType, const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    shown.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    shown.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
    return QString::number(lineType) + QLatin1Char('\t') + shown;
}

void SpeechLog::Append(int lineType, const QString& text)
{
    const QString path = qEnvironmentVariable("FERLANE_SPEECH_LOG");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write((Format(lineType, text) + QLatin1Char('\n')).toUtf8());
}
