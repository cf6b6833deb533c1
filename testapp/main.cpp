// The test application: runs the toolkit's self-tests, then the application.
#include "SelfTestStage.h"

int main()
{
    runSelfTestStage();
    return 0;
}
