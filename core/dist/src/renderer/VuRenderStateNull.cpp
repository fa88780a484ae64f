/*
 * Implements a render state whose Apply makes no GL calls.
 */
#include "renderer/VuRenderStateNull.h"

CVURenderStateNull::CVURenderStateNull() {}

CVURenderStateNull::~CVURenderStateNull() {}

void CVURenderStateNull::Apply() {}
