#pragma once

#include "platform/ui/EventTable.h"
#include "shared/FtpSettings.h"

#include <QDialog>
#include <QIcon>
#include <QPixmap>
#include <QPoint>

class CDibButton;
class CFTPthread;

namespace zshared {
class ReportRequestBlock;
}

// The console's only window: a borderless picture of the suite with
// see-through picture buttons laid over it. Its buttons start the four
// module programs, the credit-card program and the product's web site;
// Close asks every module to close and ends the console; Escape ends the
// console and leaves the modules running.
class CZentaConsoleDlg : public QDialog
{
    Q_OBJECT

public:
    enum {
        IDD = 102,
        IDC_CLOSE = 1,
        IDC_APPOINTMENT = 1001,
        IDC_PHOTO = 1002,
        IDC_WEB_LINK = 1003,
        IDC_REFRESH = 1004,
        IDC_ZENTA = 1005,
        IDC_MARKETING = 1006,
        IDC_WEB = 1007,
        IDC_XCHARGE = 1008,
    };

    // dataFolder: the console's current folder; block: the shared block
    // whose close request Close raises.
    CZentaConsoleDlg(const QString &dataFolder, zshared::ReportRequestBlock *block,
                     QWidget *parent = nullptr);
    ~CZentaConsoleDlg() override;

    // Sets the dialog up and runs it until it ends.
    int DoModal();
    // The start stopped for what it could not read (told).
    bool StartFailed() const { return m_bStartFailed; }
    // ... because a file it needed could not be read, which was told.
    bool ReadFailed() const { return m_bReadFailed; }
    // True once the dialog is set up: from then on a second console start
    // brings it to the front.
    bool IsReady() const { return m_bReady; }
    // Brings the window to the front, restoring it when minimised.
    void BringToFront();

    // Reads the FTP settings from NET_DataBase.mdb into m_ftp; a failure is
    // told to the user and thrown on.
    void ReadFtpConfig();

    static QIcon programIcon();
    // True when "console_bkg.bmp" was loaded (program-wide).
    static bool s_bBitmapLoaded;

    // The FTP settings as read.
    zshared::FtpSettings m_ftp;
    // The upgrade check, started once the settings were read; runs until
    // the console ends.
    CFTPthread *m_pThread = nullptr;

public slots:
    // Close (button 1 and Enter): the close request, then the end.
    void accept() override;

protected:
    // Returns false when the dialog is to end at once.
    bool OnInitDialog();
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

public:
    // The commands of the buttons.
    void OnStartZenta();
    void OnStartAppointment();
    void OnStartPhoto();
    void OnStartMarketing();
    void OnWebSite();
    void OnXCharge();
    void OnRefreshFlags();
    void OnAbout();

private:
    static const zui::EventTable<CZentaConsoleDlg> Events;

    void StartUpgradeCheck();
    void StartModule(const QString &program, const QString &failureText);
    // False when the office's settings could not be read (told).
    bool SetupButtons();
    // The office's web site; false when its settings could not be read
    // (told, unless the start told its picture already).
    bool ReadWebSite(QString *webSite);

    QString m_dataFolder;
    zshared::ReportRequestBlock *m_block = nullptr;
    QIcon m_hIcon;
    QPixmap m_bitmap;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bReady = false;
    // The picture was there and could not be read, and that was told.
    bool m_bBitmapTold = false;
    bool m_bStartFailed = false;
    bool m_bReadFailed = false;
    // The picture buttons, as the resource orders them.
    QList<CDibButton *> m_buttons;
    CDibButton *m_pRefresh = nullptr;
    CDibButton *m_pAppointment = nullptr;
};
