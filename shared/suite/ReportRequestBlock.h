#pragma once

#include "platform/os/NamedSharedMemory.h"

#include <QString>

namespace zshared {

// The block of memory the console shares with the module programs of its
// workstation: the data folder of the suite, the report requests for the
// outside report program and the close request. 6916 bytes, no header:
//
//   offset  width       field
//        0  512         DataFolder       text
//      512  512         ReportDatabase   text
//     1024  512         ReportName       text
//     1536  10 x 512    ReportParameters ten texts
//     6656  256         ProfilePath      text
//     6912  4           CloseRequest     32-bit signed, little-endian
//
// Texts are NUL-terminated 8-bit texts (see FixedText.h); the two paths,
// DataFolder and ProfilePath, are NUL-terminated too, in the bytes the file
// system holds their names in (UTF-8), so that a folder named in any script
// reaches every module, and the report program opens the file it reads. The
// block has no lock: each field has one writer at a time.
class ReportRequestBlock
{
public:
    static constexpr int Size = 6916;
    static constexpr int DataFolderOffset = 0;
    static constexpr int DataFolderWidth = 512;
    static constexpr int ReportDatabaseOffset = 512;
    static constexpr int ReportDatabaseWidth = 512;
    static constexpr int ReportNameOffset = 1024;
    static constexpr int ReportNameWidth = 512;
    static constexpr int ReportParametersOffset = 1536;
    static constexpr int ReportParameterWidth = 512;
    static constexpr int ReportParameterCount = 10;
    static constexpr int ProfilePathOffset = 6656;
    static constexpr int ProfilePathWidth = 256;
    static constexpr int CloseRequestOffset = 6912;

    // The block's name on the workstation.
    static const char *const Name;

    enum class Result {
        Ok,
        Missing,        // no console runs (modules)
        Failed,         // the block could not be made or mapped
    };

    ReportRequestBlock() = default;

    // Console: makes the block, or takes over the one that a module of an
    // earlier console still holds (its fields then keep their values), and
    // stores the data folder. Fails when the folder's path does not fit its
    // field (dataFolderProblem): a cut path would send every module to
    // another folder.
    Result create(const QString &dataFolder);
    // Why the folder cannot be the data folder the block hands to the
    // modules, and what to do, in plain words ("its path is 600 bytes long,
    // ...\nMove ..."); empty when it can.
    static QString dataFolderProblem(const QString &dataFolder);
    // The path the profile field holds for a profile file of the data
    // folder: the whole path when it fits, else the path from the data
    // folder on (the report program is started in the data folder, so it
    // finds the file by either); empty when neither fits.
    static QString profilePathFor(const QString &dataFolder, const QString &profileFile);
    // Modules: joins the block of the running console.
    Result open();
    void detach() { m_memory.detach(); }
    bool isAttached() const { return m_memory.isAttached(); }
    QString errorString() const { return m_error; }
    // The system's error number of the step of open() that failed (the
    // block's file could not be opened, locked or mapped); 0 where none.
    int errorNumber() const { return m_errorNumber; }
    // Why open() failed, the block's file named, in the office's words;
    // empty where no step told an error number.
    QString openCause() const;

    QString dataFolder() const;
    void setDataFolder(const QString &folder);
    QString reportDatabase() const;
    void setReportDatabase(const QString &name);
    QString reportName() const;
    void setReportName(const QString &name);
    QString reportParameter(int index) const;
    void setReportParameter(int index, const QString &text);
    // Stores the empty text in all ten parameters.
    void clearReportParameters();
    QString profilePath() const;
    void setProfilePath(const QString &path);
    qint32 closeRequest() const;
    void setCloseRequest(qint32 value);

    // The raw bytes, for readers of the whole layout.
    const char *data() const { return m_memory.data(); }

private:
    QString text(int offset, int width) const;
    void setText(int offset, int width, const QString &text);
    QString path(int offset, int width) const;
    void setPath(int offset, int width, const QString &path);

    zos::NamedSharedMemory m_memory;
    QString m_error;
    int m_errorNumber = 0;
};

} // namespace zshared
