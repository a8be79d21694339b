# Finds the OpenCV modules of Debian's libopencv-<module>-dev packages, which
# ship headers and libraries but no package configuration (that comes only
# with the whole of OpenCV in libopencv-dev). Each requested component
# becomes the imported target opencv_<component>.
#   find_package(OpenCV REQUIRED COMPONENTS core imgproc)
find_path(OpenCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4)
set(OpenCV_LIBS)
set(_opencv_missing)
foreach(_component IN LISTS OpenCV_FIND_COMPONENTS)
  find_library(OpenCV_${_component}_LIBRARY opencv_${_component})
  if(OpenCV_${_component}_LIBRARY AND OpenCV_INCLUDE_DIR)
    set(OpenCV_${_component}_FOUND TRUE)
    if(NOT TARGET opencv_${_component})
      add_library(opencv_${_component} UNKNOWN IMPORTED)
      set_target_properties(opencv_${_component} PROPERTIES
          IMPORTED_LOCATION "${OpenCV_${_component}_LIBRARY}"
          INTERFACE_INCLUDE_DIRECTORIES "${OpenCV_INCLUDE_DIR}")
    endif()
    list(APPEND OpenCV_LIBS opencv_${_component})
  else()
    list(APPEND _opencv_missing ${_component})
  endif()
endforeach()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OpenCV
    REQUIRED_VARS OpenCV_INCLUDE_DIR
    HANDLE_COMPONENTS
    REASON_FAILURE_MESSAGE "install libopencv-core-dev, libopencv-imgproc-dev, libopencv-objdetect-dev and libopencv-imgcodecs-dev")
set(OpenCV_INCLUDE_DIRS ${OpenCV_INCLUDE_DIR})
unset(_opencv_missing)
