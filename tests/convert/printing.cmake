# Tests of the protocol, the field dictionary rebuild and the structure report.
