# Finds what the Python package (python/) needs: a Python 3 interpreter with
# its development files, NumPy (for the tests) and pybind11. Turns
# LUMSTYLEMODEL_PYTHON off with a message when any is missing.
#
# The interpreter is Python_EXECUTABLE when given (-DPython_EXECUTABLE=...).
# Otherwise it is the first python3 on the PATH that imports NumPy: a version
# manager's shim (pyenv's, say) often comes first on the PATH and lacks the
# distribution's packages, which the system interpreter further on has.

if(NOT Python_EXECUTABLE)
  string(REPLACE ":" ";" path_dirs "$ENV{PATH}")
  foreach(dir IN LISTS path_dirs)
    if(EXISTS "${dir}/python3")
      execute_process(COMMAND "${dir}/python3" -c "import numpy"
        RESULT_VARIABLE has_numpy OUTPUT_QUIET ERROR_QUIET)
      if(has_numpy EQUAL 0)
        set(Python_EXECUTABLE "${dir}/python3" CACHE FILEPATH "The Python interpreter of the Python package")
        break()
      endif()
    endif()
  endforeach()
endif()

set(lumstylemodel_python_missing "")
find_package(Python 3.9 COMPONENTS Interpreter Development.Module)
if(NOT Python_FOUND)
  set(lumstylemodel_python_missing "Python 3 with its development files (Debian python3-dev)")
else()
  # Found after Python, pybind11 uses the same interpreter.
  find_package(pybind11 2.6 CONFIG QUIET)
  if(NOT pybind11_FOUND)
    set(lumstylemodel_python_missing "pybind11 (Debian pybind11-dev)")
  else()
    execute_process(COMMAND "${Python_EXECUTABLE}" -c "import numpy"
      RESULT_VARIABLE has_numpy OUTPUT_QUIET ERROR_QUIET)
    if(NOT has_numpy EQUAL 0)
      set(lumstylemodel_python_missing "NumPy for ${Python_EXECUTABLE} (Debian python3-numpy)")
    endif()
  endif()
endif()

if(lumstylemodel_python_missing)
  message(STATUS "Python package: off, missing ${lumstylemodel_python_missing}")
  set(LUMSTYLEMODEL_PYTHON OFF)
else()
  message(STATUS "Python package: on, for ${Python_EXECUTABLE} (Python ${Python_VERSION}, pybind11 ${pybind11_VERSION})")
endif()
