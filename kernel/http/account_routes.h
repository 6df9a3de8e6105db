#pragma once

#include "kernel_context.h"

class HttpRouter;

// PATCH and DELETE /v1/me, POST /v1/me/password, GET /v1/me/usage.
void addAccountRoutes(HttpRouter& router, KernelContext& ctx);
