#pragma once

#include <QString>

// Where the photo program keeps its files, all below the data folder:
//   Images/<ID>/<ID>-<serial><ext>      a patient's photos
//   Images/thumbnails/<ID>-<serial>.bmp their 60 x 50 thumbnails
// One spelling of the folder names, so that a case-sensitive file system
// keeps a patient's photos and thumbnails in one tree.
struct PhotoPaths
{
    static QString imagesFolder(const QString &dataFolder);
    static QString thumbnailsFolder(const QString &dataFolder);
    static QString patientFolder(const QString &dataFolder, const QString &patientId);
    // The chosen file's extension, with its dot, in lower case ("Face.JPG"
    // gives ".jpg"); none when the file has none.
    static QString photoPath(const QString &dataFolder, const QString &patientId, qint64 serial,
                             const QString &chosenFile);
    static QString thumbnailPath(const QString &dataFolder, const QString &patientId, qint64 serial);
    // The beginning of the names of a patient's files: "<ID>-", the
    // identifier as the suite's file-name rule has it
    // (zshared::patientFileName), so no file of a patient lies outside
    // the images folder whatever was stored as its identifier.
    static QString filePrefix(const QString &patientId);

    // What a row of Photos holds for a file: a file inside the data folder
    // relative to it ("Images/SJ000001/SJ000001-121.jpg", with '/'), so that
    // every workstation finds it wherever it mounts the folder; any other
    // path as it is.
    static QString storedPath(const QString &dataFolder, const QString &path);
    // The file a row's path names on this workstation, always one of this
    // data folder's "Images" named by plain names: a relative one in the
    // data folder; an absolute one (rows stored before) by its place in
    // this data folder, or, stored by another path to it (the folder was
    // mounted elsewhere), by its part from an "Images" folder on. Empty for
    // a path that names no such file (every office account may write the
    // rows: "/home/ann/secret.jpg", "Images/../../x" are never taken).
    static QString usedPath(const QString &dataFolder, const QString &stored);

    // Makes the images and thumbnails folders; existing ones are left alone.
    static bool makeFolders(const QString &dataFolder);
};
