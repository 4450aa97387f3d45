#pragma once

#include "photo/shell/COrvoPhotoView.h"
#include "shared/suite/ChangeFlags.h"
#include "shared/suite/Logins.h"

#include <QString>

#include <memory>

namespace ztest {

// The workstation the photo program's tests run as.
inline const QString PhotoStation = QStringLiteral("AA:BB:CC:DD:EE:01");

// The view of a photo program on the folder, as the start-up makes it,
// shown; its initial update is the test's.
struct PhotoView
{
    zshared::Logins logins;
    bool closeRequest = false;
    std::unique_ptr<COrvoPhotoView> view;

    explicit PhotoView(const QString &folder)
        : logins(folder)
    {
        PhotoProgramContext context;
        context.dataFolder = folder;
        context.flags = zshared::ChangeFlags(folder, PhotoStation, zshared::PatientChangePhoto);
        context.logins = &logins;
        context.closeRequested = [this] { return closeRequest; };
        view = std::make_unique<COrvoPhotoView>(context);
        view->resize(900, 620);
        view->show();
    }
    COrvoPhotoView *operator->() const { return view.get(); }
    COrvoPhotoView &operator*() const { return *view; }
};

} // namespace ztest
