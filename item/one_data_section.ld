/* The export directory shares the read-only data's section instead of filling a 512-byte file block of its
   own for its 109 bytes. The section keeps the name .edata, by which the linker finds the export directory
   for the image's header, and the directory comes first in it, where that header entry points; the entry's
   size then spans the read-only data as well, which a loader reads only to tell forwarded exports, and the
   item's two exports lie in its code. Added to the linker's own script, before its .rdata rule, which is
   left with nothing to place. */
SECTIONS
{
  .edata BLOCK(__section_alignment__) : { *(.edata) *(.rdata) *(SORT(.rdata$*)) }
}
INSERT AFTER .text;
