#pragma once

#include "photo/gl/GlCamera.h"
#include "photo/gl/GlPickRenderer.h"
#include "photo/gl/GlRenderState.h"
#include "photo/gl/SObjectInfo.h"

#include <QImage>
#include <QPoint>

#include <memory>

class GlPaintRenderer;
class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QPainter;
class QPaintDevice;
class QWidget;

// The camera, interaction, picking and printing of one OpenGL window. The
// window hands it its messages; the program draws between DrawBegin and
// DrawEnd through Renderer(), under the camera. What it works out (camera,
// fit, pick, drag) is plain arithmetic in GlCamera and GlPickRenderer.
//
// The scene is drawn by an OpenGL context of the layer's own into a frame
// buffer, and the window shows the picture (PaintFrame); a print job draws
// into a buffer of the page's shape the same way. So the scene draws on
// every platform Qt runs on, the offscreen one included, through OpenGL 2.1
// or OpenGL ES 2 (Mesa's software renderer where there is no graphics
// processor).
//
// Interaction modes: 1 turns the view about the reference point by dragging,
// 2 picks an object and drags it, 5 moves the view. The arrow keys move the
// view, Home fits the whole scene.
class COpenGL
{
public:
    using SelectProcedure = void (*)(void *context);
    using SelectObjectCallback = void (*)(void *context, int name);
    using OnChangeCallback = void (*)(void *context, SObjectInfo *info);

    enum InteractionMode { RotateMode = 1, MoveObjectMode = 2, PanMode = 5 };

    COpenGL();
    ~COpenGL();
    COpenGL(const COpenGL &) = delete;
    COpenGL &operator=(const COpenGL &) = delete;

    // The window's messages. OnCreate takes the window the scene is shown in.
    int OnCreate(QWidget *window, int flags);
    void OnDestroy();
    void OnKeyDown(int key, int repeat, int flags);
    void OnKeyUp(int key, int repeat, int flags);
    void OnLButtonDown(int flags, const QPoint &point);
    void OnLButtonUp(int flags, const QPoint &point);
    void OnMouseMove(int flags, const QPoint &point);
    void OnSize(int type, int cx, int cy);
    // The window paints all of itself; true.
    bool PreCreateWindow(QWidget *window);

    // Makes the context when there is none yet. False when there is no
    // OpenGL to draw with; ErrorString() says why.
    bool IsDrawable();
    QString ErrorString() const { return m_error; }
    // Frees the context and everything drawn with it.
    void ReleaseGL();

    // Drawing: between the two, Renderer() draws into the window's frame
    // (or the print job's picture, see BeginPrinting) under the camera.
    void DrawBegin(int clear);
    void DrawEnd(int finish);
    GlRenderer &Renderer();
    // Shows the last frame drawn for the window in the rectangle; without
    // one, the window's background and why nothing is drawn.
    void PaintFrame(QPainter &painter, const QRect &rect);
    QImage FrameImage() const { return m_frame; }

    // Printing: the scene is drawn once into a picture of the page's shape;
    // Print paints that picture on the page.
    // printValue: negative fits the picture to the page; a positive value
    // prints it that many times the window's size. False when no picture
    // can be drawn (no OpenGL).
    bool BeginPrinting(QPaintDevice *printer, float printValue);
    void Print(QPainter &painter, int flags);
    void EndPrinting();
    bool IsPrinting() const { return m_printing; }
    QImage PrintImage() const { return m_printImage; }

    // Render states: the window's (0) and the print job's (1).
    void wglMakeCurrent();
    SOGLDeviceContext GetCurrentOglDeviceContext() const { return {m_current}; }
    void RestoreOglDeviceContext(const SOGLDeviceContext &dc) { m_current = dc.state; }
    GlRenderState &State() { return m_states[m_current]; }

    void SetInteractionMode(int mode) { m_mode = mode; }
    int GetInteractionMode() const { return m_mode; }
    void SetDepthTestMode(int on) { State().enabled[GlRenderState::DepthTest] = on != 0; }
    void SetLightState(int light, int on);
    void SetLightingMode(int on) { State().enabled[GlRenderState::Lighting] = on != 0; }
    int GetLightingMode() const { return m_states[m_current].enabled[GlRenderState::Lighting] ? 1 : 0; }
    void SetLightModelLocalViewer(int on) { State().localViewer = on != 0; }
    int GetLightModelLocalViewer() const { return m_states[m_current].localViewer ? 1 : 0; }
    void SetClearColor(float r, float g, float b, float a);

    void SetSelectProcedure(SelectProcedure procedure, void *context);
    void SetSelectObjectCallback(SelectObjectCallback callback, void *context);
    void SetOnChangeCallback(OnChangeCallback callback, void *context);

    void SetManipulatedObject(SObjectInfo *info) { m_manipulated = info; }
    SObjectInfo *GetManipulatedObject() const { return m_manipulated; }
    void UnsetFitSelectedInfo() { m_dragging = false; }
    void SetFitAllInfo(float xMin, float xMax, float yMin, float yMax, float zMin, float zMax);
    void FitAll();
    void ZoomIn(float factor);
    void ZoomOut(float factor);

    // Multiplies the current matrix by the placement's.
    static void ApplyObjectInfo(GlRenderer &renderer, const SObjectInfo &info);
    // Turns a point of the object into world coordinates, in place.
    static void GetPointWorldCoordinates(float point[3], const SObjectInfo *info);

    QVector3D GetReferencePoint() const { return m_camera.referencePoint(); }
    QVector3D GetLookRotations() const { return m_camera.lookRotations(); }
    FRECT GetViewArea() const { return m_camera.viewArea(); }
    GlCamera &Camera() { return m_camera; }

    // Runs the pick pass and tells the name under the point (-1: none),
    // without calling the select callback.
    int PickAt(const QPoint &point);

private:
    void repaint();
    bool makeCurrent();
    // The camera takes the window's size as it is now.
    void syncViewport();
    QSize windowPixels() const;

    QWidget *m_window = nullptr;
    GlCamera m_camera;
    GlPickRenderer m_pick;
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<GlPaintRenderer> m_paint;
    std::unique_ptr<QOpenGLFramebufferObject> m_target;
    QImage m_frame;
    bool m_contextFailed = false;
    GlRenderer *m_active = nullptr;
    GlRenderState m_states[2];
    int m_current = 0;
    int m_mode = PanMode;
    QString m_error;

    SelectProcedure m_selectProcedure = nullptr;
    void *m_selectContext = nullptr;
    SelectObjectCallback m_selectObject = nullptr;
    void *m_selectObjectContext = nullptr;
    OnChangeCallback m_onChange = nullptr;
    void *m_onChangeContext = nullptr;

    SObjectInfo *m_manipulated = nullptr;
    bool m_buttonDown = false;
    bool m_dragging = false;
    QPoint m_lastPoint;

    // The print job's target.
    bool m_printing = false;
    std::unique_ptr<QOpenGLFramebufferObject> m_printTarget;
    GlCamera m_printCamera;
    QImage m_printImage;
};
