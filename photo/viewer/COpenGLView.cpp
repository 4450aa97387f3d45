/*
 * Joins a Qt widget to the m_gl object, which does the rendering, the mouse and key handling and
 * the picking. Events go in through the handlers, and m_gl calls back through static functions
 * that turn a void pointer into the view again. Screen and printer share one drawing path, OnDraw,
 * which renders the scene and then the overlay. A print job runs begin, print and end in that
 * order through PrintTo, which both the print dialog and the preview use.
 */
#include "photo/viewer/COpenGLView.h"

#include "photo/gl/GlGrid.h"
#include "platform/ui/MessageBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

// The window is prepared and created in m_gl before any mode is set. The callbacks are registered
// with this as their argument, so the view must stay at its address while m_gl may call them.
COpenGLView::COpenGLView(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    m_gl.PreCreateWindow(this);
    // What the window does when it is made.
    m_gl.OnCreate(this, 0);
    m_gl.SetInteractionMode(COpenGL::PanMode);
    m_gl.SetDepthTestMode(1);
    m_gl.SetLightState(0, 1);
    m_gl.State().nearestFilter = true;
    m_gl.State().modulate = true;
    m_gl.SetLightingMode(1);
    m_gl.SetLightModelLocalViewer(1);
    m_gl.SetSelectProcedure(&COpenGLView::PickDrawCallback, this);
    m_gl.SetSelectObjectCallback(&COpenGLView::PickResultCallback, this);
    m_gl.SetOnChangeCallback(&COpenGLView::ChangeCallback, this);
}

COpenGLView::~COpenGLView()
{
    m_gl.OnDestroy();
}

void COpenGLView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    OnDraw(&painter);
}

void COpenGLView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_gl.OnSize(0, width(), height());
}

// The scene is rendered between DrawBegin and DrawEnd, and only the finished frame is painted, so
// the overlay lies on top of it. With a null painter the frame is not shown, but DrawOverlay is
// still called and receives the null.
void COpenGLView::OnDraw(QPainter *painter)
{
    m_gl.DrawBegin(1);
    DrawScene(false);
    m_gl.DrawEnd(1);
    // On the screen the frame is shown; a print job's picture goes on the
    // page in OnPrint.
    if (painter && !m_gl.IsPrinting())
        m_gl.PaintFrame(*painter, rect());
    DrawOverlay(painter);
}

// Draws nothing here. The argument is true when the call comes from picking and false when a frame
// is drawn.
void COpenGLView::DrawScene(bool) {}

void COpenGLView::DrawOverlay(QPainter *) {}

void COpenGLView::OnSelectObject(int name)
{
    // With -1 the manipulated object and the fit information are dropped; other names change
    // nothing here.
    if (name == -1) {
        m_gl.SetManipulatedObject(nullptr);
        m_gl.UnsetFitSelectedInfo();
    }
}

void COpenGLView::OnObjectChanged(SObjectInfo *) {}

void COpenGLView::InitRenderState()
{
    m_gl.SetDepthTestMode(1);
    m_gl.SetLightState(0, 1);
    m_gl.State().nearestFilter = true;
    m_gl.State().modulate = true;
    // The print job lights the scene as the window does.
    const SOGLDeviceContext saved = m_gl.GetCurrentOglDeviceContext();
    // Both modes are read while the view's own context is current and set after the saved one is
    // back. Set before the restore, they would go to the context they were just read from.
    m_gl.wglMakeCurrent();
    const int lighting = m_gl.GetLightingMode();
    const int localViewer = m_gl.GetLightModelLocalViewer();
    m_gl.RestoreOglDeviceContext(saved);
    m_gl.SetLightingMode(lighting);
    m_gl.SetLightModelLocalViewer(localViewer);
}

// The pointer must be the COpenGLView given at registration, as the cast is unchecked; this holds
// for the other two callbacks too.
void COpenGLView::PickDrawCallback(void *view)
{
    static_cast<COpenGLView *>(view)->DrawScene(true);
}

void COpenGLView::PickResultCallback(void *view, int name)
{
    static_cast<COpenGLView *>(view)->OnSelectObject(name);
}

void COpenGLView::ChangeCallback(void *view, SObjectInfo *info)
{
    static_cast<COpenGLView *>(view)->OnObjectChanged(info);
}

void COpenGLView::mousePressEvent(QMouseEvent *event)
{
    // Only the left button reaches m_gl. The base class call then ignores the event, so Qt offers
    // it to the parent widget as well.
    if (event->button() == Qt::LeftButton)
        m_gl.OnLButtonDown(int(event->modifiers()), event->position().toPoint());
    QWidget::mousePressEvent(event);
}

void COpenGLView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_gl.OnLButtonUp(int(event->modifiers()), event->position().toPoint());
        // The mode is asked after m_gl has handled the release; only rotating needs a repaint from
        // here.
        if (m_gl.GetInteractionMode() == COpenGL::RotateMode)
            update();
    }
    QWidget::mouseReleaseEvent(event);
}

void COpenGLView::mouseMoveEvent(QMouseEvent *event)
{
    // Passes the buttons held down, where press and release pass the keyboard modifiers.
    m_gl.OnMouseMove(int(event->buttons()), event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void COpenGLView::keyPressEvent(QKeyEvent *event)
{
    m_gl.OnKeyDown(event->key(), event->isAutoRepeat() ? 1 : 0, int(event->modifiers()));
    QWidget::keyPressEvent(event);
}

void COpenGLView::keyReleaseEvent(QKeyEvent *event)
{
    m_gl.OnKeyUp(event->key(), event->isAutoRepeat() ? 1 : 0, int(event->modifiers()));
    QWidget::keyReleaseEvent(event);
}

void COpenGLView::ZoomIn()
{
    // The zoom only changes the state in m_gl; update() queues the repaint that shows it.
    m_gl.ZoomIn(ZoomFactor);
    update();
}

void COpenGLView::ZoomOut()
{
    m_gl.ZoomOut(ZoomFactor);
    update();
}

void COpenGLView::SetMoveMode()
{
    m_gl.SetInteractionMode(COpenGL::MoveObjectMode);
}

// Draws the grid in the plane given by the view's reference point and look rotations. The render
// states and the line width are noted first and put back at the end, so the scene drawn afterwards
// is not affected by them.
void COpenGLView::DrawGrid(const float colour[4], float step)
{
    GlRenderer &r = m_gl.Renderer();
    const bool lighting = r.isEnabled(GlRenderState::Lighting);
    const bool texture1D = r.isEnabled(GlRenderState::Texture1D);
    const bool texture2D = r.isEnabled(GlRenderState::Texture2D);
    const float lineWidth = r.lineWidth();
    r.disable(GlRenderState::Lighting);
    r.disable(GlRenderState::Texture1D);
    r.disable(GlRenderState::Texture2D);

    // The move to the reference point comes before the rotations, so the grid turns about that
    // point. The matching popMatrix runs even when the area is empty.
    r.pushMatrix();
    const QVector3D reference = m_gl.GetReferencePoint();
    const QVector3D look = m_gl.GetLookRotations();
    r.translate(reference.x(), reference.y(), reference.z());
    r.rotate(look.x(), 1, 0, 0);
    r.rotate(look.y(), 0, 1, 0);
    r.rotate(look.z(), 0, 0, 1);
    const FRECT area = m_gl.GetViewArea();
    if (area.right - area.left > 0) {
        const bool depthTest = r.isEnabled(GlRenderState::DepthTest);
        // Without the depth test the grid is drawn whatever depth the scene already has there.
        r.disable(GlRenderState::DepthTest);
        r.setColor(colour[0], colour[1], colour[2], colour[3]);
        QList<QVector3D> thin;
        QList<QVector3D> wide;
        // Each line adds its two end points to one list, so three thin lines give six points.
        // Sorting by width lets each list be drawn in one call with one line width.
        for (const GridLine &line : gridLines(area, step))
            (line.width > 1 ? wide : thin) << line.a << line.b;
        r.setLineWidth(1);
        r.drawLines(thin);
        r.setLineWidth(2);
        r.drawLines(wide);
        r.enable(GlRenderState::DepthTest, depthTest);
    }
    r.popMatrix();
    r.enable(GlRenderState::Lighting, lighting);
    r.enable(GlRenderState::Texture1D, texture1D);
    r.enable(GlRenderState::Texture2D, texture2D);
    r.setLineWidth(lineWidth);
}

void COpenGLView::OnBeginPrinting(QPrinter &printer)
{
    // Each job starts unprinted, so its first OnPrint renders the scene anew. The render state is
    // set up only when the print job could begin.
    m_bPrinted = false;
    m_bPrintReady = m_gl.BeginPrinting(&printer, PrintValue);
    if (m_bPrintReady)
        InitRenderState();
}

void COpenGLView::OnPrint(QPainter &painter)
{
    // One picture a print job, however many pages ask for it.
    if (!m_bPrinted) {
        OnDraw(&painter);
        m_bPrinted = true;
    }
    // OnDraw leaves the picture off the page while printing, so it is placed here. The overlay
    // follows it, to lie on top.
    m_gl.Print(painter, 1);
    DrawOverlay(&painter);
}

void COpenGLView::OnEndPrinting()
{
    m_gl.EndPrinting();
}

bool COpenGLView::PrintTo(QPrinter &printer)
{
    OnBeginPrinting(printer);
    // A job that could not begin is not ended. Once it has begun, each way out goes through
    // OnEndPrinting, also when the painter fails to start.
    if (!m_bPrintReady) {
        zui::messageBox(m_gl.ErrorString());
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        OnEndPrinting();
        zui::messageBox(QStringLiteral("The printer could not be started."));
        return false;
    }
    OnPrint(painter);
    // The painter is finished on the printer before the job's resources in m_gl are released.
    painter.end();
    OnEndPrinting();
    return true;
}

void COpenGLView::OnFilePrint()
{
    if (!OnPreparePrinting())
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    m_pPrintDialog = &dialog;
    // What changed while the dialog was open is asked again.
    if (dialog.exec() == QDialog::Accepted && OnPreparePrinting())
        PrintTo(printer);
}

void COpenGLView::OnFilePrintPreview()
{
    if (!OnPreparePrinting())
        return;
    // Declared before the preview, so it is destroyed after the dialog that uses it.
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    m_pPrintDialog = &preview;
    // Each page drawn, for the preview or for the printer, is asked for.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this, &preview](QPrinter *p) {
        if (!OnPreparePrinting()) {
            // The first pages are drawn while the preview is being shown:
            // it closes once its loop runs.
            QMetaObject::invokeMethod(&preview, &QDialog::reject, Qt::QueuedConnection);
            return;
        }
        // Each request is a complete print job of its own, so the scene is rendered again for it.
        PrintTo(*p);
    });
    preview.exec();
}
