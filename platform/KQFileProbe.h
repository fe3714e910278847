#pragma once

#include "platform/KQFileType.h"

#include <QString>

// What a file is, found out with one look before anything reads it: its type
// by name, whether it is a regular file and how large, and whether import
// takes it as a picture, with the reason when not. Import probes each file
// once and hands the probe on to the decoders and the rasteriser, which then
// neither classify the name nor ask the file system again.
//
// A snapshot: the file may change after the probe, and whoever opens it still
// reports a failure to read it.
class KQFileProbe
{
public:
    // Looks at path with one stat. The contents are read only for a regular
    // file whose name has no extension, to tell whether it is a picture, and
    // for an AI file, to tell PostScript from PDF.
    // Never opens a folder, pipe or device.
    static KQFileProbe probe(const QString &path);

    // The type code of path's lower-cased extension: JPEG for any extension
    // without a code of its own (also "jpeg") and for none. Looks at nothing
    // on disk.
    static KQFileType typeOfName(const QString &path);

    const QString &path() const { return m_path; }
    KQFileType type() const { return m_type; }
    // EPS, AI, SVG or PDF by name.
    bool isVector() const { return m_type >= KQFileTypeEPS && m_type <= KQFileTypePDF; }
    // An AI file written before AI files became PDF inside: PostScript (it
    // starts with "%!PS-Adobe", or with the binary header of a DOS EPS),
    // drawn as an EPS is. Read from the first bytes of AI files only.
    bool isPostScriptAI() const { return m_isPostScriptAI; }
    // TIFF or GIF by name: one photo per frame.
    bool isMultiFrame() const { return m_type == KQFileTypeTIFF || m_type == KQFileTypeGIF; }

    // Something that exists and is a regular file, so that reading it ends.
    bool isRegularFile() const { return m_isRegularFile; }
    // Bytes of a regular file; 0 otherwise.
    qint64 byteSize() const { return m_byteSize; }

    // A regular file that is a vector file by name, or of a type the picture
    // decoders read: by extension, or by content when the name has none.
    bool isImportable() const { return m_reason.isEmpty(); }
    // Why the file is not importable; empty when it is. For a file that is
    // there but not a picture, reason() names that; whether it is a regular
    // file is told by isRegularFile().
    const QString &reason() const { return m_reason; }

private:
    QString m_path;
    KQFileType m_type = KQFileTypeJPEG;
    bool m_isRegularFile = false;
    bool m_isPostScriptAI = false;
    qint64 m_byteSize = 0;
    QString m_reason;
};
