#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <deque>
#include <vector>

namespace zpdf {

// The file of a document whose pages are written out as they are finished
// (PdfDocument's streamed pages): every object goes to the file as soon as
// it is known, and what refers to objects still to come (the page lists,
// the outline's top entries, the catalog) is written at the end with the
// cross-reference table. What stays in memory is a file offset per object
// and an object number per page: some twenty to thirty bytes a page, where the
// library keeps every page's dictionaries and content until it saves.
//
// The file is laid out as the library lays out its own: the font
// "Helvetica" in WinAnsiEncoding, pages in lists of PagesPerList under the
// document's own list, each page with its content stream and the
// resources the library gives a page, the outline entries leading to the
// top of their page. Writes go to the descriptor through a buffer; a
// failed write throws std::system_error with the system's error number.
class PdfStreamFile
{
public:
    // The header, the font and the document information are written at
    // once; compress deflates the content streams.
    PdfStreamFile(int fd, bool compress, unsigned pagesPerList);
    PdfStreamFile(const PdfStreamFile &) = delete;
    PdfStreamFile &operator=(const PdfStreamFile &) = delete;

    // A page at the end of the document: its object number, which outline
    // entries may name before the page itself is written.
    unsigned addPage();
    // The page's dictionary and content (in pieces, as the library holds
    // it). fontNames: the names the page's content gives the document's font.
    void writePage(unsigned page, double width, double height, const QList<QByteArrayView> &content,
                   const QList<QByteArray> &fontNames);

    // The document opens with its outline shown, under one top entry
    // (opened) of this title in PDF's text encoding.
    void setOutline(const QByteArray &title);
    // An entry under the top entry, in order, leading to the top of page
    // (at zoom 1); top is the page's height.
    void addOutlineEntry(const QByteArray &title, unsigned page, double top);

    // Writes what is left (the page lists, the outline's top entries, the
    // catalog, the cross-reference table) and the buffer. Every page added
    // must have been written.
    void finish();

private:
    unsigned reserve();
    void beginObject(unsigned id);
    void put(QByteArrayView bytes);
    void flush();
    void writePendingEntry(unsigned next);

    int m_fd;
    bool m_compress;
    unsigned m_pagesPerList;
    QByteArray m_buffer;
    quint64 m_written = 0; // bytes handed to the descriptor
    // In blocks: a table that grows by a block at a time, never copied
    // whole to a table twice its size.
    std::deque<quint64> m_offsets{0};
    std::deque<unsigned> m_pageIds;
    std::vector<unsigned> m_listIds;
    unsigned m_catalog = 0;
    unsigned m_pages = 0;
    unsigned m_info = 0;
    unsigned m_font = 0;

    struct Entry
    {
        unsigned id = 0;
        QByteArray title;
        unsigned page = 0;
        double top = 0;
    };
    unsigned m_outlines = 0; // the document's outline root; 0: no outline
    unsigned m_top = 0;      // its one top entry
    QByteArray m_topTitle;
    unsigned m_firstEntry = 0;
    unsigned m_lastEntry = 0;
    unsigned m_entries = 0;
    Entry m_pending; // the last entry, written once the next one is known
    unsigned m_beforePending = 0;
};

} // namespace zpdf
