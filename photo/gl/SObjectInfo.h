#pragma once

class QOpenGLContext;

// One scene object's placement, as the viewer and the OpenGL layer share it:
// the object is drawn in its own coordinates, rotated about its centre and
// then moved by the translation (see COpenGL::ApplyObjectInfo).
struct SObjectInfo
{
    float translation[3] = {0, 0, 0};
    float rotation[3] = {0, 0, 0};      // degrees about x, y and z
    float centre[3] = {0, 0, 0};        // in the object's own coordinates
    float radius = 0;
    int pickName = -1;
    SObjectInfo *parent = nullptr;      // unused by the photo program
};

// The visible area in the plane of the screen through the reference point,
// in scene units; top is the larger y.
struct FRECT
{
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

// Which render state is current: the window's own or the one of a print job.
struct SOGLDeviceContext
{
    int state = 0;
};
