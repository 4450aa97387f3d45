#pragma once

namespace zpdf {

// What becomes of a document's pages once they are drawn.
enum class PageOutput {
    // The library keeps every page until the document is saved (saveTo,
    // bytes): a document of a few pages, or one with a picture.
    Kept,
    // Each page is written to the file as it is finished and the library
    // lets go of it: a document that grows with the office's data (letters
    // and labels for every patient of a category, long reports) takes the
    // same memory at any length.
    Streamed,
};

} // namespace zpdf
