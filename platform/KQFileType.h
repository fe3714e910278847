#pragma once

// File type codes by lower-cased extension. 0…4 are the bitmap types, 8…11
// the vector types that import rasterises.
enum KQFileType : int {
    KQFileTypeTIFF = 0,
    KQFileTypeBMP = 1,
    KQFileTypeGIF = 2,
    KQFileTypeJPEG = 3,
    KQFileTypePNG = 4,
    KQFileTypeEPS = 8,
    KQFileTypeAI = 9,
    KQFileTypeSVG = 10,
    KQFileTypePDF = 11,
};
