"""The MSP430-to-8086 translator's parts; tools/msp430-to-8086 runs them."""
