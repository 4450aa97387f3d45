#pragma once

#include "photo/gl/COpenGL.h"

#include <QPointer>
#include <QWidget>

class QDialog;
class QPainter;
class QPrinter;

// The general OpenGL view: owns the OpenGL layer's COpenGL, hands it the
// window's input, draws the scene through it, prints it and reports the
// layer's picking and object changes to the operations a derived view
// fills in. The layer draws into a frame buffer of its own context and the
// view shows that picture: a QOpenGLWidget cannot be shown on Qt's
// offscreen platform, on which the suite's tests and unattended runs go.
class COpenGLView : public QWidget
{
    Q_OBJECT

public:
    // Handed to the layer when printing begins: fit the picture to the page.
    static constexpr float PrintValue = -3.0f;
    static constexpr float ZoomFactor = 1.1f;

    explicit COpenGLView(QWidget *parent = nullptr);
    ~COpenGLView() override;

    COpenGL &GL() { return m_gl; }

    void ZoomIn();
    void ZoomOut();
    // Interaction mode 2: the user picks a photo and drags it; no repaint.
    void SetMoveMode();

    // Prints the scene on the printer: the picture drawn once, then what
    // the derived view adds. False, after a message, when it cannot be drawn.
    bool PrintTo(QPrinter &printer);
    // The framework's print and print preview commands. Each asks
    // OnPreparePrinting before its dialog shows and again before a job
    // starts: a scene that may no longer be printed opens nothing and sends
    // nothing to the printer.
    void OnFilePrint();
    void OnFilePrintPreview();
    // The print or preview dialog while one is open (none otherwise).
    QDialog *printDialog() const { return m_pPrintDialog; }

    // The scene's grid in the plane of the screen (see gridLines).
    void DrawGrid(const float colour[4], float step);

protected:
    virtual void DrawScene(bool pick);
    virtual void DrawOverlay(QPainter *painter);
    virtual void OnSelectObject(int name);
    virtual void OnObjectChanged(SObjectInfo *info);
    virtual void InitRenderState();
    // Drawing one frame: DrawBegin, the scene, DrawEnd, the overlay.
    virtual void OnDraw(QPainter *painter);
    // Whether the scene may be printed now; a view that says no has told
    // the user why.
    virtual bool OnPreparePrinting() { return true; }
    virtual void OnBeginPrinting(QPrinter &printer);
    virtual void OnPrint(QPainter &painter);
    virtual void OnEndPrinting();

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

    COpenGL m_gl;

private:
    static void PickDrawCallback(void *view);
    static void PickResultCallback(void *view, int name);
    static void ChangeCallback(void *view, SObjectInfo *info);

    bool m_bPrinted = false;
    bool m_bPrintReady = false;
    QPointer<QDialog> m_pPrintDialog;
};
