#include "platform/ErrorReport.h"

int main(int argc, char** argv)
{
    TKLOApplication App(argc, argv);
    return 0;
}
