// A foundation file that reaches up into the cascade: the check must refuse it.
#include <lumstylemodel/Cascade.h>
