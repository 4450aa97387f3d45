#pragma once

#include <QObject>

// The scheduler's document: it holds no data of its own (every appointment
// lives in the tables); it only stands between the frame and its view.
class COrvoAppointmentDoc : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    bool OnNewDocument() { return true; }
};
