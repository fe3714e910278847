#include "platform/KQFileProbe.h"

#include "platform/KQImageSource.h"

#include <QFileInfo>
#include <QImageReader>

KQFileType KQFileProbe::typeOfName(const QString &path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("tiff") || ext == QLatin1String("tif"))
        return KQFileTypeTIFF;
    if (ext == QLatin1String("bmp"))
        return KQFileTypeBMP;
    if (ext == QLatin1String("gif"))
        return KQFileTypeGIF;
    if (ext == QLatin1String("png"))
        return KQFileTypePNG;
    if (ext == QLatin1String("eps"))
        return KQFileTypeEPS;
    if (ext == QLatin1String("ai"))
        return KQFileTypeAI;
    if (ext == QLatin1String("svg"))
        return KQFileTypeSVG;
    if (ext == QLatin1String("pdf"))
        return KQFileTypePDF;
    return KQFileTypeJPEG;
}

KQFileProbe KQFileProbe::probe(const QString &path)
{
    KQFileProbe probe;
    probe.m_path = path;
    probe.m_type = typeOfName(path);
    if (path.isEmpty()) {
        probe.m_reason = QStringLiteral("no file was named");
        return probe;
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        probe.m_reason = QStringLiteral("there is no file at “%1”").arg(path);
        return probe;
    }
    if (info.isDir()) {
        probe.m_reason = QStringLiteral("“%1” is a folder").arg(path);
        return probe;
    }
    // Reading a pipe would wait for a writer that may never come; a device may never end.
    if (!info.isFile()) {
        probe.m_reason = QStringLiteral("“%1” is not a regular file").arg(path);
        return probe;
    }
    probe.m_isRegularFile = true;
    probe.m_byteSize = info.size();

    const QString ext = info.suffix().toLower();
    const bool isPicture = probe.isVector()
        || (!ext.isEmpty() && KQImageSource::readableSuffixes().contains(ext))
        || (ext.isEmpty() && !QImageReader::imageFormat(path).isEmpty());
    if (!isPicture)
        probe.m_reason = QStringLiteral("“%1” is not a picture file that can be imported").arg(path);
    return probe;
}
