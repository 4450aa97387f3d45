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
class QOpenGLWidget;
class QPainter;
class QPaintDevice;

// The camera, interaction, picking and printing of one OpenGL window. The
// window hands it its messages; the program draws between DrawBegin and
// DrawEnd through Renderer(), under the camera. What it works out (camera,
// fit, pick, drag) is plain arithmetic in GlCamera and GlPickRenderer.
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
    int OnCreate(QOpenGLWidget *window, int flags);
    void OnDestroy();
    void OnKeyDown(int key, int repeat, int flags);
    void OnKeyUp(int key, int repeat, int flags);
    void OnLButtonDown(int flags, const QPoint &point);
    void OnLButtonUp(int flags, const QPoint &point);
    void OnMouseMove(int flags, const QPoint &point);
    void OnSize(int type, int cx, int cy);
    // Asks for the depth buffer the scene needs; true.
    bool PreCreateWindow(QOpenGLWidget *window);

    // The window's context came (initializeGL) or goes. False when the
    // context cannot draw the scene; ErrorString() says why.
    bool InitializeGL();
    void ReleaseGL();
    bool IsDrawable() const;
    QString ErrorString() const { return m_error; }

    // Drawing: between the two, Renderer() draws into the window (or the
    // print job's picture, see BeginPrinting) under the camera.
    void DrawBegin(int clear);
    void DrawEnd(int finish);
    GlRenderer &Renderer();

    // Printing: the scene is drawn once into a picture of the page's shape
    // by a context of its own; Print paints that picture on the page.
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

    QOpenGLWidget *m_window = nullptr;
    GlCamera m_camera;
    GlPickRenderer m_pick;
    std::unique_ptr<GlPaintRenderer> m_paint;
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

    // The print job's own context and target.
    bool m_printing = false;
    std::unique_ptr<QOpenGLContext> m_printContext;
    std::unique_ptr<QOffscreenSurface> m_printSurface;
    std::unique_ptr<QOpenGLFramebufferObject> m_printTarget;
    std::unique_ptr<GlPaintRenderer> m_printRenderer;
    GlCamera m_printCamera;
    QImage m_printImage;
};
