// Apple's <objc/message.h> as far as the Cocoa layer uses it (see runtime.h here).
#pragma once
#include <objc/runtime.h>

#ifdef __cplusplus
extern "C" {
#endif

struct objc_super
{
    id receiver;
    Class super_class;
};

void objc_msgSend(void);
void objc_msgSendSuper(void);
#if defined(__x86_64__)
void objc_msgSend_stret(void);
void objc_msgSendSuper_stret(void);
#endif

#ifdef __cplusplus
}
#endif
