#ifndef AEFILTERVERSION_H
#define AEFILTERVERSION_H

// Version of the layout file format. A ".layout" file starts with the major and
// the minor version of its writer; the reader accepts a file when each of them
// is not greater than the value here (each compared on its own, as signed
// integers), and the packer writes these values into every file it makes.
extern int AEFILTER_MAJOR_VERSION_NUMBER;
extern int AEFILTER_MINOR_VERSION_NUMBER;

#endif
