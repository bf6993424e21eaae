#pragma once
#include <lumstylemodel/Base.h>
