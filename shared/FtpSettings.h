#pragma once

#include "platform/net/FtpClient.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <exception>

namespace zshared {

// The FTP and web settings of "NET_DataBase.mdb", table Configuration (one
// row): the server that receives the monthly statistics and offers
// upgrades, and the dates of the last upload and contact. The console and
// the main program both read it. PassWord is the server account's and is
// never shown or written anywhere else.
struct FtpSettings
{
    static constexpr const char *DatabaseFile = "NET_DataBase.mdb";

    int Days = 0;
    int Interval = 0;
    QString HostName;
    QString UserName;
    QString PassWord;
    QString Directory;
    QString FileName;
    QString Home;
    QDateTime LastDownLoadDate;
    QDateTime LastHelloDate;

    // Reads the first row: each value only when it is neither NULL nor
    // empty. An empty LastDownLoadDate or LastHelloDate becomes now and is
    // stored so. Throws zdb::DbError (also for a table without a row).
    static FtpSettings read(const QString &dataFolder, const QDateTime &now = QDateTime::currentDateTime());

    // Stores date as LastDownLoadDate of the first row. Throws zdb::DbError.
    static void writeUploadDate(const QString &dataFolder, const QDateTime &date);

    // The texts a failed read or write shows, in order: the database
    // error's text and "Error in Read FTP routine (MainView)", or the
    // "Unhandle exceptions" text for any other error.
    static QStringList errorMessages(const std::exception &error, int errorArea = 1000);

    // How the suite speaks to the server: TLS required, unless the
    // administrator allows plain FTP (zset::AdminSettings).
    static znet::FtpClient::Options clientOptions();

    // What the administrator does when the server's TLS was refused (see
    // znet::FtpClient::isTlsFailure): a paragraph to follow the reason; also
    // says when the administrator's settings are passed over. Empty for any
    // other failure.
    static QString tlsAdvice(znet::FtpClient::Failure failure);
    // "<what>: <the client's reason>." and, for a TLS failure, tlsAdvice.
    static QString failureText(const QString &what, const znet::FtpClient &ftp);

    // Reads as read() does on the user-interface thread; on failure shows
    // errorMessages() and passes the error on.
    static FtpSettings ReadFtpConfig(const QString &dataFolder, int errorArea = 1000);
};

} // namespace zshared
