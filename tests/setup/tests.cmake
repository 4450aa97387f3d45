zenta_test(tst_setup SHARES 5 SOURCES tst_setup.cpp LIBS zenta_setup)
# The set-up registers the main program beside it for profile files.
add_dependencies(tst_setup zenta-setup Zenta)
zenta_test(tst_claimpicture SOURCES tst_claimpicture.cpp LIBS zenta_setup)
zenta_test(tst_modulepictures SOURCES tst_modulepictures.cpp LIBS zenta_setup)
zenta_test(tst_lookupindexes SOURCES tst_lookupindexes.cpp LIBS zenta_setup)
# A second member of the office's group writes what it may into a data
# folder; the set-up (as the owner and as root) and the console then run.
zenta_test(tst_groupmember SOURCES tst_groupmember.cpp LIBS zenta_setup)
add_dependencies(tst_groupmember zenta-setup Zenta_Console)
# What the set-up command takes and keeps: its arguments, the office's
# group, the cure for a database it may not read.
zenta_test(tst_setupcommand SOURCES tst_setupcommand.cpp LIBS zenta_setup)
add_dependencies(tst_setupcommand zenta-setup)

# A member of the office's group places links, second names of files
# outside, FIFOs and files of its own where the suite and SQLite open
# files; the set-up and every program then run as root and as accounts.
zenta_test(tst_memberplacements SOURCES tst_memberplacements.cpp LIBS zenta_setup)
add_dependencies(tst_memberplacements zenta-setup Zenta_Console Zenta ZentaAppointment ZentaPhoto Zenta_Marketing)
# Whatever a member puts where the suite or SQLite opens a file of the data
# folder: the set-up, the console and the main program refuse it unopened.
zenta_test(tst_foreignfiles SOURCES tst_foreignfiles.cpp LIBS zenta_shared)
add_dependencies(tst_foreignfiles zenta-setup Zenta_Console Zenta)
# The desktop's files for profile files, written where the desktop of the
# account (or of every account, by root) reads them: the set-up under a
# full disk, a limit of open files, an unreadable cache, and a helper that
# installs them killed at chosen moments.
zenta_test(tst_desktopfiles SOURCES tst_desktopfiles.cpp LIBS zenta_setup)
add_dependencies(tst_desktopfiles zenta-setup Zenta)
zenta_test_helper(zenta-test-desktop-installer SOURCES desktop_installer.cpp LIBS zenta_setup FOR tst_desktopfiles)
# What a member writes where a program takes a name or a path from it (the
# installation identifier, the web pages of the settings, a photo's row),
# through the real programs, watched from a folder beside the data folder;
# and the settings swapped while the programs start.
zenta_test(tst_memberpaths SHARES 2 SOURCES tst_memberpaths.cpp LIBS zenta_setup)
add_dependencies(tst_memberpaths zenta-setup Zenta_Console Zenta ZentaPhoto)
# A member swaps names of the data folder with links and second names of
# outside files while every program starts as root and its log-in waits:
# nothing outside is opened, read, written or re-owned, and no file of the
# folder comes to hold an outside file's bytes.
zenta_test(tst_memberraces SHARES 3 SOURCES tst_memberraces.cpp LIBS zenta_setup)
add_dependencies(tst_memberraces zenta-setup Zenta_Console Zenta ZentaAppointment ZentaPhoto Zenta_Marketing)
# Where the data folder lies: a path on which another account may rename or
# replace an entry is refused by the set-up, the console and a module; a
# member exchanging such an entry with a link to a folder of root's while
# root's programs start reaches nothing of root's.
zenta_test(tst_folderplace SOURCES tst_folderplace.cpp LIBS zenta_setup)
add_dependencies(tst_folderplace zenta-setup Zenta_Console Zenta)
