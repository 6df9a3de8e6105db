#pragma once

class HttpRouter;

// GET /privacy and /terms (small HTML pages) and GET /healthz.
void addPolicyPages(HttpRouter& router);
