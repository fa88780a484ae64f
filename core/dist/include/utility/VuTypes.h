#ifndef VUTYPES_H
#define VUTYPES_H

// The engine's fixed-width aliases.
typedef unsigned char VU_UINT8;
typedef signed char VU_INT8;
typedef short VU_INT16;
typedef unsigned short VU_UINT16;
typedef int VU_INT32;
typedef unsigned int VU_UINT32;
typedef long long VU_INT64;
typedef unsigned long long VU_UINT64;
typedef float VU_FLOAT;
typedef double VU_DOUBLE;
typedef char VU_CHAR;

// 64-bit signed identifier.
typedef long long VU_UID;

// The null pointer, as the engine's sources and messages name it.
#ifndef VU_NULL
#define VU_NULL nullptr
#endif

#endif
