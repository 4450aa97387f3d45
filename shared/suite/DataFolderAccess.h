#pragma once

#include <QString>

namespace zshared {

// Whether a program may use a folder as the data folder, looked at before
// anything is read or written there: the console where it is started and
// every module in the folder the console hands it. The data folder holds
// the patients' records and the passwords of the office's mail and FTP
// accounts: the set-up closes it to every account outside the office's
// group. A folder found open again (half made by an earlier set-up, a copy
// restored with "cp -r", a "chmod -R 755", an access control list entry for
// someone outside the group) is not used by any program until the set-up
// has closed it again.
class DataFolderAccess
{
public:
    // Why the folder cannot be used, and what to do, in plain words; empty
    // when it can. In this order: its path (DataFolderPath::problem), this
    // user's own access (closedToThisUser), what it holds (notADataFolder),
    // who else may read it (openToOthers) and its group
    // (notTheOfficesGroup). *noDataFolder (where given) tells that the
    // reason is what it holds.
    static QString problem(const QString &folder, bool *noDataFolder = nullptr);

    // Why this user may not read and write the folder: its owner, group and
    // mode, whether the user is in its group, and what to do (be added to
    // the group, or have the folder given to the office's group); empty when
    // the user may. program: what to start again once a new session has the
    // group ("the console", "the set-up").
    static QString closedToThisUser(const QString &folder, const QString &program = QStringLiteral("the console"));

    // Why the folder is no data folder (DataFolderContents), with how to
    // make one there or elsewhere (the set-up command installed beside this
    // program); empty for a data folder.
    static QString notADataFolder(const QString &folder);

    // Why the folder cannot be used while accounts outside its owner and its
    // group may read, write or enter it, by its mode or by entries of its
    // access control lists (zos::aclEntriesLettingOthersIn: masked or not,
    // its default list's too), or come to what the programs make in the
    // suite's folders in it by their default lists (the folders they make
    // files in: a patient's photo folder only takes files moved in whole,
    // so its list is never looked at, and a start costs no more for an
    // office with many photographs), naming its databases those
    // accounts may read or write too, and the set-up command that closes it
    // (given the office's group as the set-up kept it, else the folder's); empty when the
    // folder is closed to them, or lies on a share whose server decides
    // (zos::accessDecidedByServer). A mount table that cannot be read, or
    // does not tell the folder's mount, leaves the modes to decide.
    static QString openToOthers(const QString &folder);

    // Why the folder cannot be used while its group is not the office's
    // (zset::OfficeGroup: the one the set-up kept where only the folder's
    // owner may change it), naming both and the set-up commands that give
    // it to either; empty when it is, or where no office's group is kept
    // (the folder's own is then the office's).
    static QString notTheOfficesGroup(const QString &folder);
};

} // namespace zshared
