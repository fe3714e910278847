#include "platform/KQFileProbe.h"

#include "platform/KQFileSystem.h"
#include "platform/KQImageSource.h"

#include <QFile>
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
    if (ext == QLatin1String("svg") || ext == QLatin1String("svgz"))
        return KQFileTypeSVG;
    if (ext == QLatin1String("pdf"))
        return KQFileTypePDF;
    return KQFileTypeJPEG;
}

namespace {

// Whether the file at path starts like a picture Qt's readers know.
bool hasPictureContents(const QString &path)
{
    QFile file;
    return KQFileSystem::openForReading(file, path) && !QImageReader::imageFormat(&file).isEmpty();
}

// Whether the file at path starts as PostScript does: its comment line, or
// the binary header of a DOS EPS that wraps it.
bool hasPostScriptContents(const QString &path)
{
    QFile file;
    if (!KQFileSystem::openForReading(file, path))
        return false;
    const QByteArray start = file.read(10);
    return start.startsWith("%!PS-Adobe") || start.startsWith("\xc5\xd0\xd3\xc6");
}

} // namespace

KQFileProbe KQFileProbe::probe(const QString &path)
{
    KQFileProbe probe;
    probe.m_path = path;
    probe.m_type = typeOfName(path);
    if (path.isEmpty()) {
        probe.m_reason = QStringLiteral("no file was named");
        return probe;
    }
    const KQFileSystem::Status status = KQFileSystem::statusOf(path);
    if (status.kind == KQFileSystem::Kind::Missing) {
        probe.m_reason = QStringLiteral("there is no file at “%1”").arg(path);
        return probe;
    }
    if (status.kind == KQFileSystem::Kind::Folder) {
        probe.m_reason = QStringLiteral("“%1” is a folder").arg(path);
        return probe;
    }
    // Reading a pipe would wait for a writer that may never come; a device may never end.
    if (status.kind != KQFileSystem::Kind::File) {
        probe.m_reason = QStringLiteral("“%1” is not a regular file").arg(path);
        return probe;
    }
    probe.m_isRegularFile = true;
    probe.m_byteSize = status.byteSize;
    probe.m_isPostScriptAI = probe.m_type == KQFileTypeAI && hasPostScriptContents(path);

    const QString ext = QFileInfo(path).suffix().toLower();
    const bool isPicture = probe.isVector()
        || (!ext.isEmpty() && KQImageSource::readableSuffixes().contains(ext))
        || (ext.isEmpty() && hasPictureContents(path));
    if (!isPicture)
        probe.m_reason = QStringLiteral("“%1” is not a picture file that can be imported").arg(path);
    return probe;
}
