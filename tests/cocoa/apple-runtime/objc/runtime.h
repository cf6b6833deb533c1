// A transcription of the part of Apple's Objective-C run-time interface
// (<objc/runtime.h>, modern run time, OBJC_OLD_DISPATCH_PROTOTYPES=0) that the Cocoa
// layer and objcwrap use, written from Apple's published reference. It lets this
// machine compile the Apple branch of platform/cocoa/MessageSend.h and the code that
// calls it (tests/cocoa: AppleRuntimeSyntax); it is never linked.
#pragma once
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct objc_class* Class;
typedef struct objc_object* id;
typedef struct objc_selector* SEL;
typedef struct objc_method* Method;
typedef struct objc_ivar* Ivar;
typedef void (*IMP)(void);
typedef bool BOOL;
#define nil nullptr
#define Nil nullptr

Class objc_getClass(const char* name);
int objc_getClassList(Class* buffer, int bufferCount);
SEL sel_getUid(const char* str);
const char* sel_getName(SEL sel);
BOOL sel_isEqual(SEL lhs, SEL rhs);
const char* class_getName(Class cls);
Class class_getSuperclass(Class cls);
Method* class_copyMethodList(Class cls, unsigned int* outCount);
Method class_getInstanceMethod(Class cls, SEL name);
Ivar class_getInstanceVariable(Class cls, const char* name);
BOOL class_addMethod(Class cls, SEL name, IMP imp, const char* types);
BOOL class_addIvar(Class cls, const char* name, size_t size, unsigned char alignment, const char* types);
Class objc_allocateClassPair(Class superclass, const char* name, size_t extraBytes);
void objc_registerClassPair(Class cls);
SEL method_getName(Method m);
const char* method_getTypeEncoding(Method m);
unsigned int method_getNumberOfArguments(Method m);
char* method_copyReturnType(Method m);
char* method_copyArgumentType(Method m, unsigned int index);
const char* ivar_getTypeEncoding(Ivar v);
const char* object_getClassName(id obj);
Ivar object_setInstanceVariable(id obj, const char* name, void* value);
Ivar object_getInstanceVariable(id obj, const char* name, void** outValue);

#ifdef __cplusplus
}
#endif
