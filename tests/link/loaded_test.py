"""numkit loaded at run time, as ctypes and dlopen load shared code: the shared library made
from numkit.o, as the README makes it, loads and calls; numkit.o itself is refused."""
import ctypes
import subprocess
import sys
import tempfile

cc, obj = sys.argv[1:3]
with tempfile.TemporaryDirectory() as work:
    library = f"{work}/libnumkit.so"
    subprocess.run([cc, "-shared", obj, "-o", library], check=True)
    numkit = ctypes.CDLL(library)
    found = (numkit.meaning_of_life(), numkit.my_pow(2, 10), ctypes.c_int32.in_dll(numkit, "global_int").value)
    if found != (42, 1024, 2):
        sys.exit(f"FAIL: libnumkit.so gives {found}, not (42, 1024, 2)")
    try:
        ctypes.CDLL(obj)
        sys.exit("FAIL: numkit.o itself was loaded")
    except OSError as error:
        print(f"numkit.o is not loadable: {error}")
print("libnumkit.so loads and calls")
