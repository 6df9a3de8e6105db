#pragma once

#include "kernel_context.h"

class HttpRouter;

// Identity administration for tenant administrators, within their own tenant:
// GET/POST /v1/admin/identities, DELETE /v1/admin/identities/{id},
// POST /v1/admin/identities/{id}/password and /role.
void addAdminRoutes(HttpRouter& router, KernelContext& ctx);
