# Every fuzz target: fuzz_<name>.cpp, its seeds in corpus/<name>, and the
# suite's sources its readers are built from (paths from the top folder).
# Two builds read this list, each with its own zenta_fuzz_target(): the
# fuzzing build (fuzz/CMakeLists.txt: clang, libFuzzer and the sanitizers)
# and the suite's own build (fuzz/replay.cmake: every target built with the
# ordinary compiler and its corpus replayed as a test).
zenta_fuzz_target(profile_readers
  SOURCES platform/text/AnsiText.cpp shared/profile/ProfileFile.cpp shared/pdf/ReportFileName.cpp
          main/shell/TextProfile.cpp platform/os/ReplaceFile.cpp platform/os/NoFollowFolder.cpp platform/os/FolderFile.cpp
          platform/os/FileWriteCause.cpp platform/os/Accounts.cpp platform/os/SetUpCommand.cpp
          platform/settings/InstallSettings.cpp platform/settings/OfficeGroup.cpp platform/os/FileReadError.cpp)
zenta_fuzz_target(update_ini
  SOURCES console/CIniReader.cpp platform/os/FolderFile.cpp platform/os/Accounts.cpp platform/os/FileWriteCause.cpp
          platform/os/SetUpCommand.cpp platform/settings/OfficeGroup.cpp)
zenta_fuzz_target(flag_file
  SOURCES platform/text/AnsiText.cpp shared/suite/FixedText.cpp shared/suite/NetworkMonitorRecord.cpp)
zenta_fuzz_target(date_text SOURCES platform/db/DateText.cpp)
zenta_fuzz_target(signature_texts
  SOURCES platform/security/Signature.cpp platform/os/FolderFile.cpp platform/os/Accounts.cpp
          platform/os/FileWriteCause.cpp platform/os/SetUpCommand.cpp platform/settings/OfficeGroup.cpp
  LIBS PkgConfig::SODIUM)
zenta_fuzz_target(console_block
  SOURCES platform/text/AnsiText.cpp shared/suite/FixedText.cpp shared/suite/ReportRequestBlock.cpp
          platform/os/NamedSharedMemory.cpp platform/os/FileLock.cpp platform/os/FolderFile.cpp platform/os/Accounts.cpp
          platform/os/FileWriteCause.cpp platform/os/SetUpCommand.cpp platform/settings/OfficeGroup.cpp platform/os/RuntimeFolder.cpp)
zenta_fuzz_target(ftp_listing
  SOURCES platform/net/FtpClient.cpp platform/os/FolderFile.cpp platform/os/Accounts.cpp platform/os/FileWriteCause.cpp
          platform/os/SetUpCommand.cpp platform/settings/OfficeGroup.cpp
  LIBS PkgConfig::CURL)
zenta_fuzz_target(bitmap
  SOURCES shared/suite/LoadBitmapFile.cpp shared/suite/PictureLimits.cpp platform/os/FolderFile.cpp platform/os/Accounts.cpp platform/os/FileWriteCause.cpp
          platform/os/SetUpCommand.cpp platform/settings/OfficeGroup.cpp platform/os/RuntimeFolder.cpp
  LIBS Qt6::Gui)
zenta_fuzz_target(dib
  SOURCES photo/store/CDib.cpp shared/suite/PictureLimits.cpp platform/os/RuntimeFolder.cpp platform/os/FolderFile.cpp
          platform/os/Accounts.cpp platform/os/FileWriteCause.cpp platform/os/SetUpCommand.cpp
          platform/settings/OfficeGroup.cpp
  LIBS Qt6::Gui)
zenta_fuzz_target(photo_import
  SOURCES photo/store/PhotoImport.cpp photo/store/CDib.cpp photo/gl/CRasterImage.cpp photo/gl/SaveBitmapFile.cpp
          platform/os/FolderFile.cpp platform/os/Accounts.cpp platform/os/FileWriteCause.cpp platform/os/SetUpCommand.cpp
          platform/settings/OfficeGroup.cpp platform/os/ReplaceFile.cpp platform/os/NoFollowFolder.cpp
          shared/suite/PictureLimits.cpp platform/os/RuntimeFolder.cpp
  LIBS Qt6::Gui)
zenta_fuzz_target(mount_table SOURCES platform/os/MountTable.cpp)
