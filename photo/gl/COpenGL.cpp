/*
 * Draws a scene with a private OpenGL context into a frame buffer, reads it back as an image, and
 * lets the window or a printer paint that image. DrawBegin picks the target and makes Renderer()
 * deliver a live renderer, the caller draws, and DrawEnd stores the picture for PaintFrame or
 * Print. The window and the print job each have their own camera, target and render state;
 * m_printing chooses where drawing goes and m_current which state the setters change. Mouse and
 * key messages move the camera or the manipulated object and then ask for a repaint. Picking runs
 * the caller's drawing procedure against a renderer that needs no OpenGL.
 */
#include "photo/gl/COpenGL.h"

#include "photo/gl/GlPaintRenderer.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QWidget>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Drawing outside DrawBegin and DrawEnd, or without a context, goes nowhere.
class NullRenderer : public GlRenderer
{
public:
    void drawTexturedQuad(const CRasterImage &, const QVector3D[4], const QVector2D[4]) override {}
    void drawLineStrip(const QList<QVector3D> &, bool) override {}
    void drawLines(const QList<QVector3D> &) override {}
};

NullRenderer &nullRenderer()
{
    static NullRenderer renderer;
    return renderer;
}

// A picture the software renderer draws in a moment and a printer still
// shows sharp: no side longer than this many pixels.
constexpr int MaxPrintSide = 4096;
// A drag of 90 pixels turns the view by 45 degrees.
constexpr float RotateDegreesPerPixel = 0.5f;
// One key press pans by a twentieth of the view, as much as a 40 pixel drag in a window 800 pixels
// wide.
constexpr float KeyPanFraction = 0.05f;

QSurfaceFormat sceneFormat()
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setDepthBufferSize(24);
    return format;
}

} // namespace

COpenGL::COpenGL()
{
    // The print job starts from the window's defaults, not from its changes.
    m_states[1] = m_states[0];
}

// Defined here because the header only declares the types held by the unique_ptr members, and
// deleting them needs the full types.
COpenGL::~COpenGL()
{
    ReleaseGL();
}

int COpenGL::OnCreate(QWidget *window, int)
{
    m_window = window;
    if (window)
        m_camera.setViewport(window->size());
    return 0;
}

void COpenGL::OnDestroy()
{
    ReleaseGL();
    m_window = nullptr;
}

bool COpenGL::PreCreateWindow(QWidget *window)
{
    // Qt then no longer clears the background before a paint event, so the window has to cover its
    // whole area itself, as PaintFrame does for the rectangle it is given.
    if (window)
        window->setAttribute(Qt::WA_OpaquePaintEvent);
    return true;
}

// Creates the context on first use and makes it current on later calls. The members are set only
// after context, surface and renderer have all succeeded, so a non-null m_context means that the
// other two exist as well.
bool COpenGL::makeCurrent()
{
    if (m_context)
        return m_context->makeCurrent(m_surface.get());
    if (m_contextFailed)
        return false;
    // Tried once: a platform without OpenGL will not get one later.
    m_contextFailed = true;
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(sceneFormat());
    if (!context->create()) {
        m_error = QStringLiteral("The photos cannot be shown: OpenGL is not available.");
        return false;
    }
    auto surface = std::make_unique<QOffscreenSurface>();
    // The surface takes the format the context really got, which can differ from the one asked
    // for; the two must be compatible for makeCurrent to work.
    surface->setFormat(context->format());
    surface->create();
    if (!surface->isValid() || !context->makeCurrent(surface.get())) {
        m_error = QStringLiteral("The photos cannot be shown: OpenGL is not available.");
        return false;
    }
    auto renderer = std::make_unique<GlPaintRenderer>();
    // Needs the context to be current, hence its place after the surface.
    if (!renderer->initialize()) {
        m_error = QStringLiteral("The photos cannot be shown: ") + renderer->errorString();
        context->doneCurrent();
        return false;
    }
    m_context = std::move(context);
    m_surface = std::move(surface);
    m_paint = std::move(renderer);
    // Every early return above leaves the flag set, which stops further attempts; only full
    // success clears it.
    m_contextFailed = false;
    m_error.clear();
    return true;
}

bool COpenGL::IsDrawable()
{
    return makeCurrent();
}

void COpenGL::ReleaseGL()
{
    // OpenGL objects can only be freed with their context current, so the renderer and the buffers
    // go first and the context last. The resets further down also cover the case where the context
    // could not be made current.
    if (m_context && m_context->makeCurrent(m_surface.get())) {
        if (m_paint)
            m_paint->release();
        m_target.reset();
        m_printTarget.reset();
        m_context->doneCurrent();
    }
    m_paint.reset();
    m_target.reset();
    m_printTarget.reset();
    m_surface.reset();
    m_context.reset();
    // The print target is gone, and DrawBegin would use it if the flag stayed set. m_frame is
    // kept, so the window can still show its last picture.
    m_printing = false;
    m_current = 0;
}

void COpenGL::OnSize(int, int cx, int cy)
{
    m_camera.setViewport(QSize(cx, cy));
}

void COpenGL::syncViewport()
{
    // A hidden window is resized without being told; its size is what counts.
    if (m_window)
        m_camera.setViewport(m_window->size());
}

QSize COpenGL::windowPixels() const
{
    // The frame buffer is sized in device pixels: a window of 800 x 600 at a ratio of 1.5 gives
    // 1200 x 900. At least one pixel remains each way, as a frame buffer cannot be empty.
    const qreal ratio = m_window->devicePixelRatioF();
    return QSize(std::max(1, int(std::lround(m_window->width() * ratio))),
                 std::max(1, int(std::lround(m_window->height() * ratio))));
}

void COpenGL::DrawBegin(int)
{
    // Cleared first, so that after any early return Renderer() hands out the null renderer and
    // DrawEnd does nothing.
    m_active = nullptr;
    // Each frame starts with white, so that pictures show their own colours
    // whatever colour the previous frame ended with.
    m_states[m_printing ? 1 : 0].colour = QVector4D(1, 1, 1, 1);
    if (!makeCurrent())
        return;
    // BeginPrinting sets m_printing only once m_printTarget is valid, so the target can be used
    // here without a check.
    if (m_printing) {
        m_printTarget->bind();
        m_paint->beginPass(m_printCamera.projectionMatrix() * m_printCamera.viewMatrix(), m_printCamera.viewMatrix(),
                           &m_states[1]);
        m_paint->beginFrame(m_printTarget->size());
        m_active = m_paint.get();
        return;
    }
    if (!m_window)
        return;
    const QSize pixels = windowPixels();
    // The buffer is kept between frames and remade only when the pixel size changes, for instance
    // after a resize or a move to a screen with another ratio.
    if (!m_target || m_target->size() != pixels) {
        m_target.reset();
        m_target = std::make_unique<QOpenGLFramebufferObject>(pixels, QOpenGLFramebufferObject::CombinedDepthStencil);
        if (!m_target->isValid()) {
            // Dropped so that the next DrawBegin tries again instead of drawing into an unusable
            // buffer.
            m_target.reset();
            m_error = QStringLiteral("The photos cannot be shown: OpenGL cannot draw %1 x %2 pixels.")
                          .arg(pixels.width())
                          .arg(pixels.height());
            return;
        }
    }
    m_target->bind();
    // The camera works in logical pixels, the unit of the mouse points, while the buffer is in
    // device pixels.
    m_camera.setViewport(m_window->size());
    m_paint->beginPass(m_camera.projectionMatrix() * m_camera.viewMatrix(), m_camera.viewMatrix(), &m_states[0]);
    m_paint->beginFrame(pixels);
    m_active = m_paint.get();
}

void COpenGL::DrawEnd(int)
{
    if (!m_active)
        return;
    m_paint->endFrame();
    QOpenGLFramebufferObject *target = m_printing ? m_printTarget.get() : m_target.get();
    // Must be read before the target is released, while the finished frame is still bound.
    QImage image = target->toImage();
    target->release();
    if (m_printing) {
        m_printImage = image;
    } else {
        // Gives the image its logical size back: 1200 pixels at a ratio of 1.5 count as 800.
        image.setDevicePixelRatio(m_window ? m_window->devicePixelRatioF() : 1.0);
        m_frame = image;
    }
    m_active = nullptr;
}

void COpenGL::PaintFrame(QPainter &painter, const QRect &rect)
{
    // The last good frame takes precedence, so an error text appears only while there is no frame
    // at all.
    if (!m_frame.isNull()) {
        painter.drawImage(rect, m_frame);
        return;
    }
    painter.fillRect(rect, m_states[0].clearColor);
    if (!m_error.isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(rect.adjusted(10, 10, -10, -10), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_error);
    }
}

// Callers need no null check: without an active pass their drawing is swallowed.
GlRenderer &COpenGL::Renderer()
{
    if (m_active)
        return *m_active;
    return nullRenderer();
}

// Makes no OpenGL call; it only points State() and the setters back at the window's render state.
void COpenGL::wglMakeCurrent()
{
    m_current = 0;
}

// Only light 0 has a state here; other numbers are ignored.
void COpenGL::SetLightState(int light, int on)
{
    if (light == 0)
        State().light0 = on != 0;
}

void COpenGL::SetClearColor(float r, float g, float b, float a)
{
    State().clearColor = QColor::fromRgbF(r, g, b, a);
}

void COpenGL::SetSelectProcedure(SelectProcedure procedure, void *context)
{
    m_selectProcedure = procedure;
    m_selectContext = context;
}

void COpenGL::SetSelectObjectCallback(SelectObjectCallback callback, void *context)
{
    m_selectObject = callback;
    m_selectObjectContext = context;
}

void COpenGL::SetOnChangeCallback(OnChangeCallback callback, void *context)
{
    m_onChange = callback;
    m_onChangeContext = context;
}

void COpenGL::SetFitAllInfo(float xMin, float xMax, float yMin, float yMax, float zMin, float zMax)
{
    m_camera.setFitAllInfo(xMin, xMax, yMin, yMax, zMin, zMax);
}

void COpenGL::FitAll()
{
    syncViewport();
    m_camera.fitAll();
}

void COpenGL::ZoomIn(float factor)
{
    m_camera.zoomIn(factor);
}

void COpenGL::ZoomOut(float factor)
{
    m_camera.zoomOut(factor);
}

void COpenGL::ApplyObjectInfo(GlRenderer &renderer, const SObjectInfo &info)
{
    renderer.multMatrix(GlCamera::objectMatrix(info));
}

void COpenGL::GetPointWorldCoordinates(float point[3], const SObjectInfo *info)
{
    // Without a placement the point is left as it is.
    if (!info)
        return;
    const QVector3D world = GlCamera::objectMatrix(*info).map(QVector3D(point[0], point[1], point[2]));
    point[0] = world.x();
    point[1] = world.y();
    point[2] = world.z();
}

// Sends the select procedure's drawing, made through Renderer(), to the pick renderer by swapping
// m_active for the length of the call. The earlier renderer is then put back, so a frame in
// progress can go on. It returns -1 when no procedure is set.
int COpenGL::PickAt(const QPoint &point)
{
    if (!m_selectProcedure)
        return -1;
    GlRenderer *before = m_active;
    syncViewport();
    m_pick.clear();
    m_pick.setViewport(m_camera.viewport());
    m_pick.beginPass(m_camera.projectionMatrix() * m_camera.viewMatrix(), m_camera.viewMatrix(), &State());
    m_active = &m_pick;
    m_selectProcedure(m_selectContext);
    m_active = before;
    // Half a pixel is added to aim at the pixel's centre: point (10, 20) is tested at (10.5,
    // 20.5).
    return m_pick.pick(QPointF(point) + QPointF(0.5, 0.5));
}

void COpenGL::OnLButtonDown(int, const QPoint &point)
{
    m_buttonDown = true;
    m_dragging = false;
    m_lastPoint = point;
    if (m_mode != MoveObjectMode)
        return;
    const int name = PickAt(point);
    // Called for a miss too, with -1, so the program can drop its selection.
    if (m_selectObject)
        m_selectObject(m_selectObjectContext, name);
    // Read after the callback, because the callback may be what sets the manipulated object.
    m_dragging = name >= 0 && m_manipulated;
}

void COpenGL::OnLButtonUp(int, const QPoint &)
{
    m_buttonDown = false;
    m_dragging = false;
}

void COpenGL::OnMouseMove(int, const QPoint &point)
{
    if (!m_buttonDown)
        return;
    const QPoint delta = point - m_lastPoint;
    // Moved on with each message, so every delta covers only the step since the last one.
    m_lastPoint = point;
    if (delta.isNull())
        return;
    syncViewport();
    switch (m_mode) {
    case MoveObjectMode: {
        // Returns rather than breaks, which skips the repaint when nothing has moved.
        if (!m_dragging || !m_manipulated)
            return;
        // A copy, because the conversion writes its result in place and the object's own centre
        // must not change; a drag alters only the translation.
        float centre[3] = {m_manipulated->centre[0], m_manipulated->centre[1], m_manipulated->centre[2]};
        GetPointWorldCoordinates(centre, m_manipulated);
        const QVector3D move = m_camera.dragDelta(QVector3D(centre[0], centre[1], centre[2]), delta);
        m_manipulated->translation[0] += move.x();
        m_manipulated->translation[1] += move.y();
        m_manipulated->translation[2] += move.z();
        if (m_onChange)
            m_onChange(m_onChangeContext, m_manipulated);
        break;
    }
    case RotateMode: {
        const QVector3D look = m_camera.lookRotations();
        // Vertical movement turns about x and horizontal about y: 20 pixels right and 10 down add
        // (-5, -10, 0) degrees.
        m_camera.setLookRotations(look + QVector3D(-delta.y() * RotateDegreesPerPixel, -delta.x() * RotateDegreesPerPixel, 0));
        break;
    }
    case PanMode:
        // The drag is passed as a fraction of the view. The signs differ because y grows downwards
        // in window coordinates: 80 pixels right in a width of 800 gives -0.1.
        m_camera.pan(-float(delta.x()) / m_camera.viewport().width(), float(delta.y()) / m_camera.viewport().height());
        break;
    default:
        return;
    }
    repaint();
}

void COpenGL::OnKeyDown(int key, int, int)
{
    switch (key) {
    case Qt::Key_Left:
        m_camera.pan(-KeyPanFraction, 0);
        break;
    case Qt::Key_Right:
        m_camera.pan(KeyPanFraction, 0);
        break;
    case Qt::Key_Up:
        m_camera.pan(0, KeyPanFraction);
        break;
    case Qt::Key_Down:
        m_camera.pan(0, -KeyPanFraction);
        break;
    case Qt::Key_Home:
        m_camera.fitAll();
        break;
    default:
        // Other keys change nothing and cause no repaint.
        return;
    }
    repaint();
}

void COpenGL::OnKeyUp(int, int, int) {}

void COpenGL::repaint()
{
    // Only schedules a paint event, and Qt merges several requests into one.
    if (m_window)
        m_window->update();
}

bool COpenGL::BeginPrinting(QPaintDevice *printer, float printValue)
{
    if (m_printing)
        EndPrinting();
    // Cleared before anything can fail, so that Print paints nothing rather than the picture of an
    // earlier job.
    m_printImage = QImage();
    if (!printer || printer->width() <= 0 || printer->height() <= 0) {
        m_error = QStringLiteral("The printer has no page to print on.");
        return false;
    }
    syncViewport();
    const QSize window = m_camera.viewport();
    QSize size;
    // Zero is treated like a negative value and fits the page. A window of 800 x 600 becomes 1600
    // x 1200 with a value of 2, or 2400 x 1800 when fitted to a page of 2400 x 3000.
    if (printValue > 0)
        size = QSize(int(window.width() * printValue), int(window.height() * printValue));
    else
        size = window.scaled(printer->width(), printer->height(), Qt::KeepAspectRatio);
    // Limits width and height separately, whereas the step after it shrinks both in proportion:
    // 8192 x 4096 becomes 4096 x 2048.
    size = size.boundedTo(QSize(printer->width(), printer->height()));
    if (size.width() > MaxPrintSide || size.height() > MaxPrintSide)
        size = size.scaled(MaxPrintSide, MaxPrintSide, Qt::KeepAspectRatio);
    size = size.expandedTo(QSize(1, 1));

    if (!makeCurrent())
        return false;
    auto target = std::make_unique<QOpenGLFramebufferObject>(size, QOpenGLFramebufferObject::CombinedDepthStencil);
    if (!target->isValid()) {
        m_error = QStringLiteral("OpenGL cannot draw a picture of %1 x %2 pixels.").arg(size.width()).arg(size.height());
        return false;
    }
    // The job's target, camera and state are set only from here on, after the last check that can
    // fail.
    m_printTarget = std::move(target);
    // A copy, so that the page's viewport does not disturb the window's camera.
    m_printCamera = m_camera;
    m_printCamera.setViewport(size);
    // Starts the job from default states; with m_current at 1 the setters now change these and
    // leave the window's alone.
    m_states[1] = GlRenderState();
    m_current = 1;
    m_printing = true;
    return true;
}

void COpenGL::Print(QPainter &painter, int)
{
    if (m_printImage.isNull() || !painter.device())
        return;
    // Within half an inch of each edge, centred on the page.
    const QPaintDevice *device = painter.device();
    // Half of the dots per inch is half an inch: 300 pixels at 600 dpi.
    const int marginX = device->logicalDpiX() / 2;
    const int marginY = device->logicalDpiY() / 2;
    const QRect page(marginX, marginY, device->width() - 2 * marginX, device->height() - 2 * marginY);
    if (page.width() <= 0 || page.height() <= 0)
        return;
    QSize size = m_printImage.size().scaled(page.size(), Qt::KeepAspectRatio);
    // Spare width is shared between left and right, so a picture 4000 wide on 4800 starts 400 in;
    // vertically it starts at the top margin.
    const QRect target(page.left() + (page.width() - size.width()) / 2, page.top(), size.width(), size.height());
    painter.drawImage(target, m_printImage);
}

void COpenGL::EndPrinting()
{
    // The frame buffer has to be freed with its context current. m_printImage stays, so Print
    // still works after the job has ended.
    if (m_printTarget)
        makeCurrent();
    m_printTarget.reset();
    m_printing = false;
    m_current = 0;
}
