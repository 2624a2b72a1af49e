#ifndef ZTCORE_ZTEXPORT_H
#define ZTCORE_ZTEXPORT_H

// Every deliverable is built with hidden symbols; what must be seen across a
// library boundary (the error type, the entry functions) says so here.
#define ZT_EXPORT __attribute__((visibility("default")))

#endif
